/*
 * Maps each event kind to its wire name and its value name through one table. A lookup by kind
 * indexes the table with the enum's numeric value, so the rows must follow the enum's order. A
 * lookup by text scans the rows for an exact wire-name match.
 */
#include "features/api_server/domain/entities/web_socket_event_type.h"

#include <array>

namespace {

struct Names
{
    WebSocketEventType type;
    const char *wireName;
    const char *valueName;
};

// Row i must describe enum value i. A new kind needs a row at its place and a larger size.
constexpr std::array<Names, 8> names{{
    {WebSocketEventType::patientCreated, "patient_created", "patientCreated"},
    {WebSocketEventType::patientUpdated, "patient_updated", "patientUpdated"},
    {WebSocketEventType::patientDeleted, "patient_deleted", "patientDeleted"},
    {WebSocketEventType::patientOpened, "patient_opened", "patientOpened"},
    {WebSocketEventType::patientClosed, "patient_closed", "patientClosed"},
    {WebSocketEventType::mediaUploaded, "media_uploaded", "mediaUploaded"},
    {WebSocketEventType::mediaUpdated, "media_updated", "mediaUpdated"},
    {WebSocketEventType::mediaDeleted, "media_deleted", "mediaDeleted"},
}};

const Names &namesOf(WebSocketEventType type)
{
    // at() throws std::out_of_range for a value past the last row, for example an integer 8 cast
    // to the enum.
    return names.at(static_cast<std::size_t>(type));
}

} // namespace

std::optional<WebSocketEventType> webSocketEventTypeFromString(const QString &text)
{
    for (const Names &entry : names) {
        if (text == QLatin1String(entry.wireName))
            return entry.type;
    }
    return std::nullopt;
}

QString webSocketEventTypeWireName(WebSocketEventType type)
{
    return QString::fromLatin1(namesOf(type).wireName);
}

QString webSocketEventTypeName(WebSocketEventType type)
{
    return QString::fromLatin1(namesOf(type).valueName);
}
