#pragma once

#include "features/gateway/domain/entities/camera_info_entity.h"

#include <QString>

#include <optional>

// A camera as the fleet telemetry records it: its trimmed name and its three capability flags.
// Only a camera with a name and with capabilities is recorded; any other tells nothing about a
// model.
class FleetCameraObservation
{
public:
    FleetCameraObservation(QString name, bool events, bool uilock, bool capturetarget);

    // None unless the camera is there, has a name that is not blank and carries capabilities.
    static std::optional<FleetCameraObservation> of(const std::optional<CameraInfoEntity> &camera);

    const QString &name() const { return m_name; }
    bool events() const { return m_events; }
    bool uilock() const { return m_uilock; }
    bool capturetarget() const { return m_capturetarget; }

    // The camera model's document id: the slug of the name.
    QString cameraId() const;
    // The capability variant: "etrue_ufalse_ctrue".
    QString fingerprint() const;
    // The user's inventory document of this model and variant.
    QString inventoryDocumentId() const;
    // Tells whether the camera changed since the last report: cameraId + "|" + fingerprint.
    QString changeKey() const;

    bool operator==(const FleetCameraObservation &) const = default;
    // "FleetCameraObservation(name: …, events: …, uilock: …, capturetarget: …)"
    QString toString() const;

private:
    QString m_name;
    bool m_events;
    bool m_uilock;
    bool m_capturetarget;
};
