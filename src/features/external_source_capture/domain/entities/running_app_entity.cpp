#include "features/external_source_capture/domain/entities/running_app_entity.h"

namespace {

// The plug-in leaves a field out, or sends null, when the windowing system gave nothing for it.
QString textOrEmpty(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

RunningAppEntity::RunningAppEntity(QString displayName, QString id)
    : m_displayName(std::move(displayName))
    , m_id(std::move(id))
{}

RunningAppEntity RunningAppEntity::fromMap(const QVariantMap &map)
{
    return RunningAppEntity(textOrEmpty(map, QStringLiteral("displayName")),
                            textOrEmpty(map, QStringLiteral("id")));
}

QString RunningAppEntity::toString() const
{
    return QStringLiteral("RunningAppEntity(displayName: %1, id: %2)").arg(m_displayName, m_id);
}
