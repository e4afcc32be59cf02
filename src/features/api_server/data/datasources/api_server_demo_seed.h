#pragma once

#include "features/api_server/domain/models/media_model.h"
#include "features/api_server/domain/models/patient_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The sample practice of the demo: three patients and their 33 photographs, dated relative to
// `now` so that the sample always looks recent. The pictures are read from `assetFolder` when the
// seed is built; a missing one makes the construction fail with an AppException that names it.
class ApiServerDemoSeed
{
public:
    static inline const QString bundledAssetFolder = QStringLiteral(":/assets/demo/");

    explicit ApiServerDemoSeed(const QDateTime &now = QDateTime::currentDateTime(),
                               const QString &assetFolder = bundledAssetFolder);

    const QList<PatientModel> &patients() const { return m_patients; }
    // Each patient's media, visit after visit, files in order within a visit.
    const QHash<QString, QList<MediaModel>> &mediaByPatient() const { return m_mediaByPatient; }
    const QHash<QString, QByteArray> &bytesByMediaId() const { return m_bytesByMediaId; }

    // Today (of `now`) at 10:00:00 local time minus `daysAgo` × 24 hours.
    static QDateTime visitDate(const QDateTime &now, int daysAgo);
    // ISO-8601 local text without zone designator, the form of every date the demo hands out.
    static QString isoLocalText(const QDateTime &time);

    bool operator==(const ApiServerDemoSeed &) const = default;
    // "ApiServerDemoSeed(patients: 3, media: 33)"
    QString toString() const;

private:
    QList<PatientModel> m_patients;
    QHash<QString, QList<MediaModel>> m_mediaByPatient;
    QHash<QString, QByteArray> m_bytesByMediaId;
};
