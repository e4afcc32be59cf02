/*
 * Formats one photograph's timing as a single key=value log line. A measure that was not taken
 * prints as -1, and the open-patient flag is written as the word true or false.
 */
#include "features/live_import/domain/camera_file_timing.h"

QString CameraFileTiming::line(const QString &fullPath, bool patientOpen, const QString &userKey,
                               const QString &patientKey) const
{
    return QStringLiteral("file path=%1 list_ms=%2 download_http_ms=%3 persist_ms=%4 total_ms=%5 size=%6 "
                          "patient_open=%7 user=%8 patient=%9")
        .arg(fullPath, QString::number(listMs), QString::number(downloadHttpMs), QString::number(persistMs),
             QString::number(totalMs), QString::number(size),
             patientOpen ? QStringLiteral("true") : QStringLiteral("false"), userKey, patientKey);
}
