/*
 * Builds the demo's sample practice in memory from the constant table below. For each patient it
 * records a PatientModel, then walks that patient's visits and reads every numbered picture from
 * the asset folder, keeping its metadata in the patient's media list and its bytes under a media
 * id. Each visit is anchored by visitDate at 10:00 local time some days before `now`, and each
 * later shot of a visit is dated four minutes after the previous one. A picture that cannot be
 * read stops the construction with an AppException.
 */
#include "features/api_server/data/datasources/api_server_demo_seed.h"

#include "core/utils/app_exception.h"

#include <QFile>

#include <array>

namespace {

const QString jpegType = QStringLiteral("image/jpeg");
constexpr qint64 secondsPerDay = 24 * 60 * 60;
constexpr qint64 secondsBetweenShots = 4 * 60;

// One sitting of a patient: files <prefix><first>.jpg … <prefix><last>.jpg, numbered on two digits.
struct Visit
{
    int daysAgo;
    const char *filePrefix;
    int firstNumber;
    int lastNumber;
};

struct SamplePatient
{
    const char *id;
    const char *firstName;
    const char *lastName;
    int lastModifiedDaysAgo;
    std::array<Visit, 4> visits;
    // Only the first visitCount entries of visits are read; the remaining slots stay
    // value-initialized and are never touched.
    int visitCount;
};

// In the order the patient list shows them; visits in the order of the patient's media list.
constexpr std::array<SamplePatient, 3> samplePatients{{
    {"demo-patient-1",
     "Claire",
     "Martin",
     5,
     {{{5, "claire_v1_", 2, 12},
       {42, "claire_v2_", 1, 6},
       {98, "claire_v3_", 1, 8},
       {180, "claire_v4_", 1, 3}}},
     4},
    {"demo-patient-2", "Hugo", "Roux", 11, {{{11, "hugo_", 1, 2}}}, 1},
    {"demo-patient-3", "Camille", "Moreau", 18, {{{18, "camille_", 1, 3}}}, 1},
}};

QString fileName(const Visit &visit, int number)
{
    // The number is zero-padded to at least two digits: prefix claire_v1_ with number 2 gives
    // claire_v1_02.jpg.
    return QLatin1String(visit.filePrefix) + QStringLiteral("%1.jpg").arg(number, 2, 10, QLatin1Char('0'));
}

QByteArray readAsset(const QString &path)
{
    QFile file(path);
    // Any file that cannot be opened for reading aborts the whole seed, naming the path that
    // failed.
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Image de démonstration introuvable : %1").arg(path));
    return file.readAll();
}

} // namespace

ApiServerDemoSeed::ApiServerDemoSeed(const QDateTime &now, const QString &assetFolder)
{
    for (const SamplePatient &sample : samplePatients) {
        const QString patientId = QLatin1String(sample.id);
        m_patients.append(PatientModel{patientId, QString::fromUtf8(sample.firstName),
                                       QString::fromUtf8(sample.lastName),
                                       isoLocalText(visitDate(now, sample.lastModifiedDaysAgo))});
        // The reference stays valid through the inner loops because only m_bytesByMediaId is
        // changed there.
        QList<MediaModel> &media = m_mediaByPatient[patientId];
        for (int index = 0; index < sample.visitCount; ++index) {
            const Visit &visit = sample.visits.at(index);
            const QDateTime visitStart = visitDate(now, visit.daysAgo);
            for (int number = visit.firstNumber; number <= visit.lastNumber; ++number) {
                const QString name = fileName(visit, number);
                const QByteArray bytes = readAsset(assetFolder + name);
                // Patient id, underscore and file name, e.g. demo-patient-1_claire_v1_02.jpg, so
                // ids differ across patients even for equal file names.
                const QString mediaId = patientId + QLatin1Char('_') + name;
                // Offset from the visit's first file: for claire_v1_, number 5 gives 3, so 3 × 240
                // s puts the shot at 10:12:00.
                const qint64 position = number - visit.firstNumber;
                media.append(MediaModel{mediaId, jpegType, bytes.size(),
                                        isoLocalText(visitStart.addSecs(position * secondsBetweenShots))});
                m_bytesByMediaId.insert(mediaId, bytes);
            }
        }
    }
}

QDateTime ApiServerDemoSeed::visitDate(const QDateTime &now, int daysAgo)
{
    // The time of day of `now` is dropped; only its local date is kept.
    const QDateTime tenOClock(now.toLocalTime().date(), QTime(10, 0), Qt::LocalTime);
    return tenOClock.addSecs(-daysAgo * secondsPerDay);
}

QString ApiServerDemoSeed::isoLocalText(const QDateTime &time)
{
    // Milliseconds are kept and no offset is written, e.g. 2024-03-01T10:12:00.000.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString ApiServerDemoSeed::toString() const
{
    // Counts media across every patient's list.
    qsizetype media = 0;
    for (const QList<MediaModel> &list : m_mediaByPatient)
        media += list.size();
    return QStringLiteral("ApiServerDemoSeed(patients: %1, media: %2)").arg(m_patients.size()).arg(media);
}
