#pragma once

#include "features/api_server/domain/entities/web_socket_event_type.h"
#include "features/api_server/domain/models/media_model.h"
#include "features/api_server/domain/models/patient_model.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One real-time event of the practice server. Which optional fields are filled depends on the
// kind: a patient for patient events, a medium for uploads and updates, a medium id for
// deletions.
struct WebSocketEventEntity
{
    WebSocketEventType type = WebSocketEventType::patientCreated;
    QString userId;
    // An empty one is kept as sent; duplicate detection treats it like none.
    std::optional<QString> eventId;
    std::optional<PatientModel> patient;
    std::optional<MediaModel> media;
    std::optional<QString> mediaId;
    // The device that caused the change, so that a client recognises its own changes.
    std::optional<QString> deviceId;

    // "type" is read first so that an unknown kind fails with ArgumentError before any field
    // is looked at; other failures are JsonTypeError.
    static WebSocketEventEntity fromJson(const QJsonObject &json);
    // Absent fields are left out.
    QJsonObject toJson() const;

    bool operator==(const WebSocketEventEntity &) const = default;
    QString toString() const;
};
