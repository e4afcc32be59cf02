#pragma once

#include <QString>
#include <QStringList>

class StateScope;

// Keeps a patient's pending camera pictures (shown in its media list until they arrive) equal to
// the photographs of the gateway still to upload for it. Each change replaces the patient's whole
// map, so that its screen redraws once.
class GatewayPendingMediaWriter
{
public:
    // Exactly these paths; each keeps the time it was first found, a new one is found now.
    void replace(const QString &patientId, const QStringList &fullPaths, StateScope &scope) const;
    void remove(const QString &patientId, const QString &fullPath, StateScope &scope) const;
};
