#pragma once

#include <QString>

#include <optional>

// Kind of a real-time event of the practice server. The order is part of the contract.
enum class WebSocketEventType
{
    patientCreated,
    patientUpdated,
    patientDeleted,
    patientOpened,
    patientClosed,
    mediaUploaded,
    mediaUpdated,
    mediaDeleted
};

// The value whose wire name ("patient_created", …) equals text exactly; case matters.
std::optional<WebSocketEventType> webSocketEventTypeFromString(const QString &text);

// "patient_created", …
QString webSocketEventTypeWireName(WebSocketEventType type);

// "patientCreated", …: the value's own name, for text forms.
QString webSocketEventTypeName(WebSocketEventType type);
