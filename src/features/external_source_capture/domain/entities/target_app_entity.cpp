/*
 * Builds, serialises and prints the chosen target program as a display name and an id. fromJson
 * and toJson use the same two keys, so an object written by one reads back through the other, and
 * equal entities print the same text.
 */
#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include "core/utils/json_reader.h"

TargetAppEntity::TargetAppEntity(QString displayName, QString id)
    : m_displayName(std::move(displayName))
    , m_id(std::move(id))
{}

TargetAppEntity TargetAppEntity::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("TargetAppEntity"));
    return TargetAppEntity(reader.requireString(QStringLiteral("displayName")),
                           reader.requireString(QStringLiteral("id")));
}

QJsonObject TargetAppEntity::toJson() const
{
    return QJsonObject{{QStringLiteral("displayName"), m_displayName}, {QStringLiteral("id"), m_id}};
}

QString TargetAppEntity::toString() const
{
    return QStringLiteral("TargetAppEntity(displayName: %1, id: %2)").arg(m_displayName, m_id);
}
