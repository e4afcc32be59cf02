/*
 * Converts release documents between their decoded field map and the model, checking the type of
 * each key. Required texts and the timestamp throw JsonTypeError when they are absent or of
 * another type. Optional texts accept both absence and null. The error text names the record, the
 * key, the expected kind and what was found, for example "missing", "null" or a type name.
 */
#include "features/gateway/data/models/gateway_ota_release_model.h"

#include "core/utils/json_type_error.h"

namespace {

const QString recordName = QStringLiteral("GatewayOtaReleaseModel");

// A present key that holds an invalid QVariant is reported as null. The contains test comes first,
// because an absent key also gives an invalid value.
QString kindOf(const QVariantMap &fields, const QString &key)
{
    if (!fields.contains(key))
        return QStringLiteral("missing");
    const QVariant value = fields.value(key);
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("null");
}

[[noreturn]] void fail(const QVariantMap &fields, const QString &key, const QString &expected)
{
    throw JsonTypeError(QStringLiteral("%1: \"%2\" must be %3 but was %4")
                            .arg(recordName, key, expected, kindOf(fields, key)));
}

QString requireText(const QVariantMap &fields, const QString &key)
{
    const QVariant value = fields.value(key);
    if (value.typeId() != QMetaType::QString)
        fail(fields, key, QStringLiteral("a string"));
    return value.toString();
}

std::optional<QString> nullableText(const QVariantMap &fields, const QString &key)
{
    const QVariant value = fields.value(key);
    // An absent key and a null value both read as an invalid QVariant, so both give no text.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        fail(fields, key, QStringLiteral("a string or null"));
    return value.toString();
}

QDateTime requireTimestamp(const QVariantMap &fields, const QString &key)
{
    const QVariant value = fields.value(key);
    // A QDateTime that fails isValid is rejected, just like any other type.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        fail(fields, key, QStringLiteral("a timestamp"));
    return value.toDateTime();
}

QVariant variantOf(const std::optional<QString> &text)
{
    // No text becomes an invalid QVariant, which nullableText reads back as no text.
    return text ? QVariant(*text) : QVariant();
}

} // namespace

GatewayOtaReleaseModel GatewayOtaReleaseModel::fromFirestore(const QVariantMap &fields)
{
    return {
        .latestVersion = requireText(fields, QStringLiteral("latestVersion")),
        .scriptStoragePath = requireText(fields, QStringLiteral("scriptStoragePath")),
        .publishedAt = requireTimestamp(fields, QStringLiteral("publishedAt")),
        .releaseNotes = nullableText(fields, QStringLiteral("releaseNotes")),
        .minGatewayVersion = nullableText(fields, QStringLiteral("minGatewayVersion")),
    };
}

QVariantMap GatewayOtaReleaseModel::toFirestore() const
{
    return {
        {QStringLiteral("latestVersion"), latestVersion},
        {QStringLiteral("scriptStoragePath"), scriptStoragePath},
        {QStringLiteral("publishedAt"), publishedAt},
        {QStringLiteral("releaseNotes"), variantOf(releaseNotes)},
        {QStringLiteral("minGatewayVersion"), variantOf(minGatewayVersion)},
    };
}

GatewayOtaReleaseEntity GatewayOtaReleaseModel::toEntity() const
{
    // Only publishedAt is converted; the texts pass through as they are.
    return GatewayOtaReleaseEntity(latestVersion, scriptStoragePath, publishedAt.toLocalTime(), releaseNotes,
                                   minGatewayVersion);
}
