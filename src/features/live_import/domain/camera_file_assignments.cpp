/*
 * Keeps two collections keyed by gateway path: the assignment of each photograph, and the paths
 * already uploaded. A path is recorded as uploaded only while it is assigned, and forget and
 * keepOnly prune both collections together, so the uploaded set stays within the assigned paths.
 */
#include "features/live_import/domain/camera_file_assignments.h"

#include <algorithm>

void CameraFileAssignments::assign(const QString &fullPath, const CameraFileAssignment &assignment)
{
    // A second assignment for the same path replaces the first.
    m_byPath.insert(fullPath, assignment);
}

std::optional<CameraFileAssignment> CameraFileAssignments::find(const QString &fullPath) const
{
    const auto found = m_byPath.constFind(fullPath);
    return found == m_byPath.cend() ? std::nullopt : std::optional(*found);
}

void CameraFileAssignments::markUploaded(const QString &fullPath)
{
    // An unassigned path is not recorded, so isUploaded stays false for it.
    if (m_byPath.contains(fullPath))
        m_uploaded.insert(fullPath);
}

void CameraFileAssignments::forget(const QString &fullPath)
{
    m_byPath.remove(fullPath);
    m_uploaded.remove(fullPath);
}

void CameraFileAssignments::keepOnly(const QSet<QString> &listedPaths)
{
    m_byPath.removeIf([&](const auto &entry) { return !listedPaths.contains(entry.key()); });
    // Both collections are cut to the listed paths; an empty set clears them both.
    m_uploaded.intersect(listedPaths);
}

bool CameraFileAssignments::hasAnyOf(const QString &userId) const
{
    return std::any_of(m_byPath.cbegin(), m_byPath.cend(),
                       [&](const CameraFileAssignment &assignment) { return assignment.userId() == userId; });
}

QSet<QString> CameraFileAssignments::patientsAwaitingUpload(const QString &userId) const
{
    QSet<QString> patients;
    for (auto it = m_byPath.cbegin(); it != m_byPath.cend(); ++it) {
        // Uploaded photographs are skipped, and a patient with several photographs appears once
        // because the result is a set.
        if (it->userId() == userId && !m_uploaded.contains(it.key()))
            patients.insert(it->patient().id());
    }
    return patients;
}
