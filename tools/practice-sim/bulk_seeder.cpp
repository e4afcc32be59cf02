/*
 * Answers the bulk control request by filling one user's store with many generated patients in a
 * single call. It reads and checks the body: a required userId, a required patient count and an
 * optional count of pictures for the first patient, which defaults to 0. The first patient is
 * always named "Grand Dossier" and gets every picture. The other patients take names from two
 * fixed lists, and each patient is dated one minute older than the one before. The store creates
 * the user if needed and receives all patients with one shared small JPEG. The answer reports the
 * first patient's id and the counts read back from the store.
 */
#include "bulk_seeder.h"

#include "control_body.h"
#include "jpeg_encoding.h"
#include "patient_record.h"
#include "practice_store.h"
#include "sim_log.h"
#include "wire_time.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>

#include <cmath>
#include <optional>

namespace {
// Twenty-four last names are used with sixteen first names, so name pairs repeat only after 384
// patients.
const QStringList kLastNames = {
    QStringLiteral("Martin"),   QStringLiteral("Bernard"),  QStringLiteral("Dubois"),
    QStringLiteral("Thomas"),   QStringLiteral("Robert"),   QStringLiteral("Richard"),
    QStringLiteral("Petit"),    QStringLiteral("Durand"),   QStringLiteral("Leroy"),
    QStringLiteral("Moreau"),   QStringLiteral("Simon"),    QStringLiteral("Laurent"),
    QStringLiteral("Lefebvre"), QStringLiteral("Michel"),   QStringLiteral("Garcia"),
    QStringLiteral("David"),    QStringLiteral("Bertrand"), QStringLiteral("Roux"),
    QStringLiteral("Vincent"),  QStringLiteral("Fournier"), QStringLiteral("Morel"),
    QStringLiteral("Girard"),   QStringLiteral("André"),    QStringLiteral("Lefèvre"),
};
const QStringList kFirstNames = {
    QStringLiteral("Jean"),  QStringLiteral("Marie"), QStringLiteral("Pierre"), QStringLiteral("Camille"),
    QStringLiteral("Hugo"),  QStringLiteral("Léa"),   QStringLiteral("Louis"),  QStringLiteral("Chloé"),
    QStringLiteral("Jules"), QStringLiteral("Emma"),  QStringLiteral("Arthur"), QStringLiteral("Inès"),
    QStringLiteral("Zoé"),   QStringLiteral("Émile"), QStringLiteral("Anne"),   QStringLiteral("Paul"),
};
// Eight pictures a day, five minutes apart, going back one day at a time: a long file of visits.
constexpr int kPicturesPerDay = 8;

// A whole number from `low` to `high`, or the default when absent and `fallback` is given.
std::optional<int> countField(const QJsonObject &object, const QString &name, int low, int high,
                              std::optional<int> fallback, QString *problem)
{
    const QJsonValue value = object.value(name);
    // An absent field with a fallback returns the fallback at once, without the range check. An
    // absent field without a fallback reads as -1, is not a number, and gets the error.
    if (value.isUndefined() && fallback)
        return fallback;
    const double number = value.toDouble(-1);
    // A number given as text, a fraction such as 2.5, or a value outside low to high is refused
    // with the same message.
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high) {
        *problem = QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(name).arg(low).arg(high);
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Small enough to copy thousands of times, large enough to be scaled like a photograph.
QByteArray bulkPicture()
{
    // The 320×240 gradient is encoded once per request and handed to the store together with all
    // the patients.
    QImage image(320, 240, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(0xd9, 0x8c, 0x8c));
    gradient.setColorAt(1, QColor(0xf4, 0xee, 0xe0));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return JpegEncoding::encode(image);
}
} // namespace

BulkSeeder::BulkSeeder(PracticeStore &store)
    : m_store(store)
{}

SimResponse BulkSeeder::handle(const SimRequest &request)
{
    // read gives either the parsed object or the answer that refuses the body, which is returned
    // unchanged.
    const std::variant<QJsonObject, SimResponse> body = ControlBody::read(request);
    if (const SimResponse *refusal = std::get_if<SimResponse>(&body))
        return *refusal;
    const QJsonObject &object = std::get<QJsonObject>(body);
    const QStringList allowed = {QStringLiteral("userId"), QStringLiteral("patients"),
                                 QStringLiteral("picturesOfFirst")};
    if (std::optional<SimResponse> unknown = ControlBody::unknownField(object, allowed, request.rawPath))
        return *unknown;
    const QString userId = object.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return ControlBody::invalid(QStringLiteral("/sim/bulk needs the text \"userId\""));
    QString problem;
    // "patients" has no fallback, so it must be present and between 1 and maxPatients. The same
    // problem text is reused, and each failed check writes its own message into it.
    const std::optional<int> patientCount =
        countField(object, QStringLiteral("patients"), 1, maxPatients, std::nullopt, &problem);
    if (!patientCount)
        return ControlBody::invalid(problem);
    const std::optional<int> pictureCount =
        countField(object, QStringLiteral("picturesOfFirst"), 0, maxPictures, 0, &problem);
    if (!pictureCount)
        return ControlBody::invalid(problem);

    QElapsedTimer clock;
    clock.start();
    // Minutes only, so that the pictures' days and times read like a real file's.
    QDateTime now = wireNow();
    // QTime(hour, minute) sets seconds and milliseconds to zero, so 14:37:52.481 becomes
    // 14:37:00.000.
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    QList<PatientRecord> patients;
    patients.reserve(*patientCount);
    for (int i = 0; i < *patientCount; ++i) {
        PatientRecord patient;
        // Every patient gets a new random id, so repeating the request adds new patients rather
        // than replacing earlier ones.
        patient.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        patient.firstName =
            i == 0 ? QStringLiteral("Grand") : kFirstNames.at((i / kLastNames.size()) % kFirstNames.size());
        patient.lastName = i == 0 ? QStringLiteral("Dossier") : kLastNames.at(i % kLastNames.size());
        // Patient i is dated i minutes before now, so the first patient is the most recently
        // modified.
        patient.lastModifiedDate = now.addSecs(-60LL * i);
        patients.append(patient);
    }
    // Every picture is at least a day old: whatever is added later sorts first.
    for (int p = 0; p < *pictureCount; ++p) {
        MediaRecord medium;
        medium.id = QStringLiteral("IMG_%1.jpg").arg(p + 1, 5, 10, QLatin1Char('0'));
        medium.mimeType = QStringLiteral("image/jpeg");
        // Picture p is dated 1 + p/8 days back and then 5 × (p mod 8) minutes earlier. So p = 0 is
        // one day back, p = 7 is one day and 35 minutes back, and p = 8 is two days back.
        medium.mediaDate = now.addDays(-1 - p / kPicturesPerDay).addSecs(-300LL * (p % kPicturesPerDay));
        // first() always has a patient here, because the patient count is at least 1.
        patients.first().media.append(medium);
    }
    // The id is read before the list is moved into the store.
    const QString firstPatientId = patients.first().id;
    try {
        // The user is created before the patients are added. A StorageError from either call is
        // logged and returned as a 500 STORAGE_ERROR answer.
        m_store.ensureUser(userId);
        m_store.addPatientsInBulk(userId, std::move(patients), bulkPicture());
    } catch (const PracticeStore::StorageError &failure) {
        logProblem(QStringLiteral("storage failure: %1").arg(QString::fromStdString(failure.what())));
        return SimResponse::error(500, QStringLiteral("STORAGE_ERROR"),
                                  QString::fromStdString(failure.what()));
    }
    logTraffic(QStringLiteral("control: bulk of %1 patient(s), %2 picture(s) for userId=%3 in %4 ms")
                   .arg(*patientCount)
                   .arg(*pictureCount)
                   .arg(userId)
                   .arg(clock.elapsed()));
    // The counts are read back from the store after the insert, not taken from the request.
    return SimResponse::json(200, QJsonObject{
                                      {QStringLiteral("userId"), userId},
                                      {QStringLiteral("firstPatientId"), firstPatientId},
                                      {QStringLiteral("patientCount"), m_store.patientCount(userId)},
                                      {QStringLiteral("mediaCount"), m_store.mediaCount(userId)},
                                  });
}
