#pragma once

#include <QString>

// How long the import of one photograph took, in whole milliseconds; -1 for a measure not taken
// (the import ended before it).
struct CameraFileTiming
{
    qint64 listMs = -1;
    qint64 downloadHttpMs = -1;
    qint64 persistMs = -1;
    qint64 totalMs = -1;
    qint64 size = -1;

    // "file path=… list_ms=… download_http_ms=… persist_ms=… total_ms=… size=… patient_open=…
    // user=… patient=…"
    QString line(const QString &fullPath, bool patientOpen, const QString &userKey,
                 const QString &patientKey) const;

    bool operator==(const CameraFileTiming &) const = default;
};
