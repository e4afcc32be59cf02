#pragma once

#include "features/live_import/domain/camera_file_assignment.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The photographs of the gateway that belong to a patient, by gateway path, until each is on the
// practice server and deleted from the gateway. An assigned photograph is never released.
class CameraFileAssignments
{
public:
    void assign(const QString &fullPath, const CameraFileAssignment &assignment);
    std::optional<CameraFileAssignment> find(const QString &fullPath) const;
    bool contains(const QString &fullPath) const { return m_byPath.contains(fullPath); }

    // The practice server has it: only the deletion from the gateway is left, and a failed
    // deletion must not upload it a second time.
    void markUploaded(const QString &fullPath);
    bool isUploaded(const QString &fullPath) const { return m_uploaded.contains(fullPath); }

    // Imported, or given up (the server refused its type).
    void forget(const QString &fullPath);
    // The gateway no longer lists the others: deleted by someone else or lost with the camera.
    void keepOnly(const QSet<QString> &listedPaths);

    bool hasAnyOf(const QString &userId) const;
    // The patients that have a photograph of this user not yet on the server.
    QSet<QString> patientsAwaitingUpload(const QString &userId) const;

private:
    QHash<QString, CameraFileAssignment> m_byPath;
    QSet<QString> m_uploaded;
};
