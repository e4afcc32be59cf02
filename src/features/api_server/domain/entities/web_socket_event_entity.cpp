/*
 * Reads a real-time event from its JSON object, writes it back and renders it for logs. fromJson
 * walks a JsonReader over the object. It hands the type to WebSocketEventTypeConverter and any
 * nested patient or medium to its own model. toJson writes the two required keys and only those
 * optional ones that hold a value.
 */
#include "features/api_server/domain/entities/web_socket_event_entity.h"

#include "core/utils/json_reader.h"
#include "features/api_server/domain/entities/web_socket_event_type_converter.h"

namespace {

QString textOrNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

template <typename Record> QString recordOrNull(const std::optional<Record> &value)
{
    return value ? value->toString() : QStringLiteral("null");
}

} // namespace

WebSocketEventEntity WebSocketEventEntity::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("WebSocketEventEntity"));
    WebSocketEventEntity event;
    event.type = WebSocketEventTypeConverter::fromJson(reader.requireString(QStringLiteral("type")));
    event.userId = reader.requireString(QStringLiteral("userId"));
    event.eventId = reader.nullableString(QStringLiteral("eventId"));
    // A patient object is parsed only when the key is present, and a malformed one fails the whole
    // event through PatientModel::fromJson.
    if (const auto patient = reader.optionalObject(QStringLiteral("patient")))
        event.patient = PatientModel::fromJson(*patient);
    if (const auto media = reader.optionalObject(QStringLiteral("media")))
        event.media = MediaModel::fromJson(*media);
    event.mediaId = reader.nullableString(QStringLiteral("mediaId"));
    event.deviceId = reader.nullableString(QStringLiteral("deviceId"));
    return event;
}

QJsonObject WebSocketEventEntity::toJson() const
{
    QJsonObject json{
        {QStringLiteral("type"), WebSocketEventTypeConverter::toJson(type)},
        {QStringLiteral("userId"), userId},
    };
    // Optional fields are added only when set; an empty eventId string is still written as it is.
    if (eventId)
        json.insert(QStringLiteral("eventId"), *eventId);
    if (patient)
        json.insert(QStringLiteral("patient"), patient->toJson());
    if (media)
        json.insert(QStringLiteral("media"), media->toJson());
    if (mediaId)
        json.insert(QStringLiteral("mediaId"), *mediaId);
    if (deviceId)
        json.insert(QStringLiteral("deviceId"), *deviceId);
    return json;
}

QString WebSocketEventEntity::toString() const
{
    // Absent optional fields show as null, and the type appears by its value name, such as
    // patientCreated, not by its wire name.
    return QStringLiteral("WebSocketEventEntity(type: %1, userId: %2, eventId: %3, patient: %4, media: %5, "
                          "mediaId: %6, deviceId: %7)")
        .arg(webSocketEventTypeName(type), userId, textOrNull(eventId), recordOrNull(patient),
             recordOrNull(media), textOrNull(mediaId), textOrNull(deviceId));
}
