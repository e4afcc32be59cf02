/*
 * Checks the media application service end to end against a simulated practice server that is
 * started once for the whole class. Each test reads the patient list and a patient's media list
 * through the shared StateScope and waits until they stop loading. It then drives uploads, edits
 * and deletes through MediaApplicationService. The tests check that the media list, the listed
 * patient's date and the current patient follow each change. The last test makes the simulator
 * fail and checks that nothing moves and that an error is logged.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/media/application/media_application_service.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/utils/media_utils.h"
#include "features/patient/application/patient_application_service.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The sample seed's user id, passed as the acting user to every service call below.
const QString userId = PracticeSimProcess::sampleUserId;

// Builds real JPEG bytes with a height of three quarters of the width (320 gives 320x240), so a
// different colour or width gives different bytes and a different size.
QByteArray jpeg(const QColor &colour, int width = 320)
{
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    image.fill(colour);
    // The ellipse keeps the picture from being one flat colour.
    QPainter(&image).drawEllipse(20, 20, 80, 60);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Polls every 10 ms for at most 10 s and returns either way, so callers must check the state
// themselves afterwards.
template <typename Holder> void waitWhileLoading(const std::shared_ptr<Holder> &holder)
{
    QDeadlineTimer deadline(10000);
    while (holder->state().isLoading() && !deadline.hasExpired())
        QTest::qWait(10);
}

} // namespace

class TestMediaApplicationService : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase and kept for every test.
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    // Owned by the service locator, which is only reset in cleanupTestCase, so the same scope and
    // its cached holders outlive each test.
    StateScope *m_scope = nullptr;

    // A sample patient that has pictures, with its loaded media list.
    std::pair<PatientEntity, std::shared_ptr<MediaListNotifier>> patientWithMedias()
    {
        // The first listed patient with at least two pictures is used, and qFatal aborts the run
        // if the sample has none.
        const auto patients = m_scope->read(patientListNotifierProvider());
        waitWhileLoading(patients);
        for (const PatientEntity &patient : patients->state().valueOr({})) {
            const auto medias = m_scope->read(mediaListNotifierProvider(), patient.id());
            waitWhileLoading(medias);
            if (medias->state().hasData() && medias->state().value().size() >= 2)
                return {patient, medias};
        }
        qFatal("no sample patient with pictures");
    }

    PatientEntity listedPatient(const QString &id)
    {
        // Reads the list without waiting, so it relies on the list having been loaded already, as
        // patientWithMedias does.
        for (const PatientEntity &patient :
             m_scope->read(patientListNotifierProvider())->state().valueOr({})) {
            if (patient.id() == id)
                return patient;
        }
        qFatal("patient not listed");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample,
                                                     QStringLiteral("127.0.32"));
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        // The registry must be filled from the running simulator before the locator can hand out
        // the StateScope.
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        m_scope = sl().get<StateScope>().get();
    }
    // Each test starts by asking the simulator to reset.
    void init() { m_sim->control(QStringLiteral("/sim/reset"), {}); }
    void cleanupTestCase() { sl().reset(); }

    void listHoldsTheServerPicturesByDay()
    {
        const auto [patient, medias] = patientWithMedias();
        const QList<MediaEntity> list = medias->state().value();
        // The holder already keeps its list in the order sortMediaList gives, so sorting it again
        // changes nothing.
        QCOMPARE(list, MediaUtils::sortMediaList(list));
        for (const MediaEntity &media : list)
            QCOMPARE(media.mimeType(), "image/jpeg");
        // Reading the same provider with the same patient id returns the same holder instance, not
        // a new one.
        QCOMPARE(m_scope->read(mediaListNotifierProvider(), patient.id()), medias);
    }

    void uploadEditAndDeleteUpdateTheListAndMoveThePatient()
    {
        const auto [patient, medias] = patientWithMedias();
        const auto service = sl().get<MediaApplicationService>();
        const qsizetype before = medias->state().value().size();
        sl().get<PatientCurrentController>()->setCurrentPatient(patient, *m_scope);

        bool listShowedIt = false;
        // Going back one second leaves a margin below the date the server will stamp on the
        // patient.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
        // The callback checks that the list already held one more picture when the upload handed
        // control back to it.
        const auto uploaded = awaitTask(service->uploadMedia(
            jpeg(Qt::red), QStringLiteral("/home/cabinet/Images/nouvelle photo.jpg"), patient, *m_scope,
            userId, [&, list = medias] { listShowedIt = list->state().value().size() == before + 1; }));
        QVERIFY(uploaded.succeeded());
        QVERIFY(listShowedIt);
        // The name is the file name without its folder and extension.
        QCOMPARE(uploaded.value->name(), "nouvelle photo");
        // A new upload lands at the front of the list.
        QCOMPARE(medias->state().value().first(), *uploaded.value);
        const PatientEntity moved = listedPatient(patient.id());
        QVERIFY(moved.lastModifiedDate() >= start);
        QCOMPARE(moved.lastModifiedDate().timeSpec(), Qt::UTC);
        // The current patient is replaced by the moved one, with the same date as the list.
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope), moved);

        // A width of 640 makes the edited bytes differ in size from the upload, so the size check
        // shows the new bytes were stored.
        const QByteArray edited = jpeg(Qt::blue, 640);
        const auto updated =
            awaitTask(service->uploadEditedMedia(edited, *uploaded.value, moved, *m_scope, userId));
        QVERIFY(updated.succeeded());
        // An edit keeps the picture's id and replaces the entry in place, so the count stays at
        // before + 1.
        QCOMPARE(updated.value->id(), uploaded.value->id());
        QCOMPARE(updated.value->size(), edited.size());
        QCOMPARE(medias->state().value().size(), before + 1);
        QVERIFY(medias->state().value().contains(*updated.value));

        // The delete takes the patient as returned after the upload.
        QVERIFY(awaitTask(service->deleteMedia(*updated.value, moved, *m_scope, userId)).succeeded());
        QCOMPARE(medias->state().value().size(), before);
        for (const MediaEntity &media : medias->state().value())
            QVERIFY(media.id() != updated.value->id());
    }

    // A screen that still holds the patient as it was opened (before a rename on its page) must
    // not bring the old name back when a picture is deleted: only the date moves.
    void aPictureChangeKeepsARenameMadeMeanwhile()
    {
        const auto [patient, medias] = patientWithMedias();
        sl().get<PatientCurrentController>()->setCurrentPatient(patient, *m_scope);
        const auto renamed = awaitTask(sl().get<PatientApplicationService>()->updatePatient(
            QStringLiteral("Renommée"), patient.lastName(), patient, *m_scope, userId));
        QVERIFY(renamed.succeeded());

        const MediaEntity picture = medias->state().value().first();
        // The delete is given the patient from before the rename, yet the listed name must stay
        // the new one.
        QVERIFY(
            awaitTask(sl().get<MediaApplicationService>()->deleteMedia(picture, patient, *m_scope, userId))
                .succeeded());
        const PatientEntity listed = listedPatient(patient.id());
        QCOMPARE(listed.firstName(), QStringLiteral("Renommée"));
        // The date must not go back behind the rename's date.
        QVERIFY(listed.lastModifiedDate() > renamed.value->lastModifiedDate() ||
                listed.lastModifiedDate() == renamed.value->lastModifiedDate());
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope)->firstName(),
                 QStringLiteral("Renommée"));
    }

    void failedServerCallChangesNothing()
    {
        const auto [patient, medias] = patientWithMedias();
        const auto service = sl().get<MediaApplicationService>();
        const QList<MediaEntity> before = medias->state().value();
        const PatientEntity listedBefore = listedPatient(patient.id());
        QSignalSpy changed(medias.get(), &StateHolder::changed);

        // Three failures of status 500 for paths starting with /api/users, one for each of the
        // three calls below.
        QVERIFY(m_sim->control(QStringLiteral("/sim/fail"),
                               {{"pathPrefix", "/api/users"}, {"status", 500}, {"times", 3}}));
        QVERIFY(awaitTask(
                    service->uploadMedia(jpeg(Qt::green), QStringLiteral("x.jpg"), patient, *m_scope, userId))
                    .failureAs<ApiServerException>());
        QVERIFY(
            awaitTask(service->uploadEditedMedia(jpeg(Qt::green), before.first(), patient, *m_scope, userId))
                .failureAs<ApiServerException>());
        QVERIFY(awaitTask(service->deleteMedia(before.first(), patient, *m_scope, userId))
                    .failureAs<ApiServerException>());
        QCOMPARE(medias->state().value(), before);
        // A failed call must not emit changed on the list even once.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(listedPatient(patient.id()), listedBefore);
        // The upload failure is logged with the file name and byte size.
        QVERIFY(std::any_of(m_log->entries.cbegin(), m_log->entries.cend(), [](const auto &entry) {
            return entry.message.startsWith(
                QStringLiteral("Error uploading media: fileName=x.jpg, sizeBytes="));
        }));
    }
};

VELTARO_TEST_MAIN(TestMediaApplicationService)
#include "test_media_application_service.moc"
