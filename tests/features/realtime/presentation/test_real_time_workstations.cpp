/*
 * Runs the real-time feature end to end against a practice simulator process that plays both the
 * server and a second workstation of the same practice. Setup starts the simulator, fills the
 * practice registry, pushes the home page on a root navigator and starts the background managers,
 * then waits for the web socket channel and the first patient list. Each case asks the simulator,
 * through its control endpoint, to create, rename or delete a patient or to add or delete a
 * picture. It then waits for the providers read through the shared state scope, the visible grid,
 * and the toasts or dialog to reflect that change. QtTest runs the cases in declaration order on
 * one shared simulator, navigator and manager stack, so each case returns to the home page, and
 * signing out comes last because it closes the channel for good.
 */
#include "app/background_managers.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/information_toast.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/presentation/session_cache_reset_controller.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/widgets/patient_list_section.h"
#include "features/patient/presentation/widgets/patient_list_section_data.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"
#include "features/realtime/presentation/dialogs/patient_deleted_dialog.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"
#include "support/root_navigator.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gathers the label and button texts of every visible toast under root, so a check can look for a
// title, a message or an action caption without knowing the toast layout; toasts no longer visible
// are skipped and no longer count.
QStringList toastTexts(QWidget *root)
{
    QStringList texts;
    for (const InformationToast *toast : root->findChildren<InformationToast *>()) {
        if (!toast->isVisible())
            continue;
        for (const QLabel *label : toast->findChildren<QLabel *>())
            texts.append(label->text());
        for (const QPushButton *button : toast->findChildren<QPushButton *>())
            texts.append(button->text());
    }
    return texts;
}

// Returns the action button, found by the object name toastAction, of the first visible toast that
// has a label exactly equal to title. The match is case sensitive, so callers must spell the title
// as the toast shows it; the result is null when there is no such toast or button.
QPushButton *toastButton(QWidget *root, const QString &title)
{
    for (InformationToast *toast : root->findChildren<InformationToast *>()) {
        const auto labels = toast->findChildren<QLabel *>();
        const bool matches = std::any_of(labels.cbegin(), labels.cend(),
                                         [&](const QLabel *label) { return label->text() == title; });
        if (matches && toast->isVisible()) {
            if (auto *button = toast->findChild<QPushButton *>(u"toastAction"_s))
                return button;
        }
    }
    return nullptr;
}

// Reads names from the grid the home page displays, unlike listed(), which reads provider state;
// checking both shows that a change reached the screen and not only the state.
QStringList gridNames(HomePage *home)
{
    QStringList names;
    for (const PatientEntity &patient : home->patientList()->grid()->patients())
        names << patient.fullName();
    return names;
}

// Searched among top-level widgets because the dialog is its own window, not a child of the
// navigator; returns the first visible one or null.
PatientDeletedDialog *shownDeletedDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<PatientDeletedDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Two workstations of one practice: the simulator plays the other one, and its changes show here
// at once, through the real channel, managers and screens.
class TestRealTimeWorkstations : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase and shared by every case; its request log is also what the
    // sign-out case inspects.
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::unique_ptr<Navigator> m_navigator;
    // Started after the home page is shown; the web socket connection is awaited only after
    // startAll.
    std::unique_ptr<BackgroundManagerStack> m_managers;
    HomePage *m_home = nullptr;

    QString user() const { return PracticeSimProcess::sampleUserId; }
    StateScope &scope() const { return *sl().get<StateScope>(); }

    // Copies change and sets userId to the sample user before posting it to the simulator's
    // workstation endpoint, so callers pass only the action fields; the boolean result is what
    // each case checks with QVERIFY.
    bool otherWorkstation(const QJsonObject &change)
    {
        QJsonObject body = change;
        body.insert(u"userId"_s, user());
        return m_sim->control(u"/sim/workstation"_s, body);
    }

    // Exact full-name match on the patient list provider's state; a state without data reads as an
    // empty list, so the result stays nullopt until the list has loaded.
    std::optional<PatientEntity> listed(const QString &fullName) const
    {
        for (const PatientEntity &patient :
             scope().read(patientListNotifierProvider())->state().valueOr({})) {
            if (patient.fullName() == fullName)
                return patient;
        }
        return std::nullopt;
    }

    // Reads zero while the media list has no data, so a baseline must be taken only after
    // hasData() is true.
    qsizetype pictureCount(const QString &patientId) const
    {
        return scope().read(mediaListNotifierProvider(), patientId)->state().valueOr({}).size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The texts checked below are French, so the default locale is set before any widget is
        // built.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample, u"127.0.55"_s);
        // The simulator's error text is attached so a failed start says why.
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        m_navigator = newRootNavigator();
        m_home = new HomePage(user());
        m_navigator->push(m_home);
        m_managers = std::make_unique<BackgroundManagerStack>(buildBackgroundManagerStack(sl()));
        m_managers->startAll();
        // Cases depend on a live channel, so setup allows up to five seconds for the first
        // connect, then waits for the patient list to have data.
        QTRY_VERIFY_WITH_TIMEOUT(sl().get<ApiServerWebSocketService>()->state().isConnected(), 5000);
        QTRY_VERIFY(scope().read(patientListNotifierProvider())->state().hasData());
    }

    // Each case starts with a second's budget of notices untouched: a burst shows only the first few.
    void init() { QTest::qWait(1100); }

    void cleanupTestCase()
    {
        // Teardown runs against setup order: managers stop first, then the navigator and its pages
        // go, the root pointer is cleared so nothing refers to the destroyed navigator, and the
        // locator is emptied last.
        m_managers.reset();
        m_navigator.reset();
        Navigator::setRoot(nullptr);
        sl().reset();
    }

    void patientsCreatedAndRenamedElsewhereShowInTheList()
    {
        // The last name is sent in capitals and the first name in lower case. The grid shows the
        // name as stored, while the toast title capitalises each word, which is why the grid and
        // toast checks below use different spellings.
        QVERIFY(otherWorkstation(
            {{u"action"_s, u"createPatient"_s}, {u"firstName"_s, u"jean"_s}, {u"lastName"_s, u"DUPONT"_s}}));
        // A one-second limit, so the change must reach the screen promptly and not merely
        // eventually.
        QTRY_VERIFY_WITH_TIMEOUT(gridNames(m_home).contains(u"DUPONT jean"_s), 1000);
        QTRY_VERIFY(toastTexts(m_navigator.get()).contains(u"Dupont Jean"_s));
        QVERIFY(toastTexts(m_navigator.get()).contains(u"Patient créé"_s));
        QVERIFY(toastTexts(m_navigator.get()).contains(u"Voir le patient"_s));
        DemoScreen::screenshot(m_navigator.get(), u"realtime-patient-created"_s);

        // Dereferenced without a check: the provider is expected to hold what the grid already
        // shows.
        const PatientEntity created = *listed(u"DUPONT jean"_s);
        QVERIFY(otherWorkstation({{u"action"_s, u"renamePatient"_s},
                                  {u"patientId"_s, created.id()},
                                  {u"firstName"_s, u"Jeanne"_s},
                                  {u"lastName"_s, u"Dupont-Martin"_s}}));
        QTRY_VERIFY_WITH_TIMEOUT(gridNames(m_home).contains(u"Dupont-Martin Jeanne"_s), 1000);
        // The rename replaces the entry rather than adding a second one.
        QVERIFY(!gridNames(m_home).contains(u"DUPONT jean"_s));
        QTRY_VERIFY(toastTexts(m_navigator.get()).contains(u"Patient modifié"_s));

        // "Voir le patient" opens the patient's page.
        QPushButton *open = toastButton(m_navigator.get(), u"Dupont-martin Jeanne"_s);
        // The toast title capitalises only the first letter of each space-separated word, so a
        // hyphenated last name is looked up with its second part in lower case. Any other spelling
        // finds nothing, and open stays null.
        QVERIFY(open);
        open->click();
        QTRY_VERIFY(qobject_cast<PatientDetailPage *>(m_navigator->currentPage()));
        // The page makes its patient the current one once it is shown.
        QTRY_VERIFY(sl().get<PatientCurrentController>()->getCurrentPatient(scope()).has_value());
        // The patient is compared by id because its name changed after the id was taken.
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(scope()).value().id(), created.id());
        // Returns to the home page so the next case starts from the same screen.
        m_navigator->pop();
        QTRY_COMPARE(m_navigator->currentPage(), m_home);
    }

    void picturesAddedAndDeletedElsewhereShowOnTheOpenPatient()
    {
        // Precondition: the seeded list holds at least two patients, so first and last differ and
        // the last case's picture concerns a patient that is not open.
        const QList<PatientEntity> patients = scope().read(patientListNotifierProvider())->state().value();
        const PatientEntity open = patients.first();
        const PatientEntity other = patients.last();
        m_navigator->push(new PatientDetailPage(open));
        // The baseline count is taken only after the media list has loaded, otherwise it would be
        // the empty default of zero.
        QTRY_VERIFY(scope().read(mediaListNotifierProvider(), open.id())->state().hasData());
        const qsizetype before = pictureCount(open.id());

        QVERIFY(otherWorkstation({{u"action"_s, u"addMedia"_s},
                                  {u"patientId"_s, open.id()},
                                  {u"fileName"_s, u"retour bloc.jpg"_s}}));
        QTRY_COMPARE_WITH_TIMEOUT(pictureCount(open.id()), before + 1, 1000);
        QTRY_VERIFY(toastTexts(m_navigator.get()).contains(u"Photo ajoutée au patient"_s));
        DemoScreen::screenshot(m_navigator.get(), u"realtime-picture-added"_s);

        const QList<MediaEntity> pictures =
            scope().read(mediaListNotifierProvider(), open.id())->state().value();
        // Matches by substring, so the stored name need not equal the file name that was sent.
        const auto added = std::find_if(pictures.cbegin(), pictures.cend(), [](const MediaEntity &media) {
            return media.name().contains(u"retour bloc"_s);
        });
        QVERIFY(added != pictures.cend());
        QVERIFY(otherWorkstation(
            {{u"action"_s, u"deleteMedia"_s}, {u"patientId"_s, open.id()}, {u"mediaId"_s, added->id()}}));
        // Deleting the added picture brings the count back to the baseline.
        QTRY_COMPARE_WITH_TIMEOUT(pictureCount(open.id()), before, 1000);
        QTRY_VERIFY(toastTexts(m_navigator.get()).contains(u"Photo supprimée du patient"_s));

        // Another patient's new picture offers to open that patient.
        QVERIFY(otherWorkstation({{u"action"_s, u"addMedia"_s}, {u"patientId"_s, other.id()}}));
        // The title comes from the same function the event handler uses, so this lookup does not
        // depend on capitalisation rules.
        const QString otherTitle = ApiServerWebSocketEventHandler::displayName(other);
        // A button on that toast is the offer to open the other patient; it is only found, not
        // clicked.
        QTRY_VERIFY(toastButton(m_navigator.get(), otherTitle));
        m_navigator->pop();
        QTRY_COMPARE(m_navigator->currentPage(), m_home);
    }

    // The patient open here is deleted elsewhere: a dialog that only closes, then the list.
    void deletingTheOpenPatientElsewhereLeadsBackToTheList()
    {
        QVERIFY(otherWorkstation({{u"action"_s, u"createPatient"_s},
                                  {u"firstName"_s, u"Paul"_s},
                                  {u"lastName"_s, u"Supprimé"_s}}));
        // Waits until the provider holds the new patient before its id is read.
        QTRY_VERIFY_WITH_TIMEOUT(listed(u"Supprimé Paul"_s), 1000);
        const PatientEntity doomed = *listed(u"Supprimé Paul"_s);
        m_navigator->push(new PatientDetailPage(doomed));
        // Waits for the page's media list to load so the page is fully open before the deletion
        // arrives.
        QTRY_VERIFY(scope().read(mediaListNotifierProvider(), doomed.id())->state().hasData());

        QVERIFY(otherWorkstation({{u"action"_s, u"deletePatient"_s}, {u"patientId"_s, doomed.id()}}));
        QTRY_VERIFY_WITH_TIMEOUT(shownDeletedDialog(), 1000);
        // By the time the dialog shows, the patient is already gone from the provider.
        QVERIFY(!listed(u"Supprimé Paul"_s));
        DemoScreen::screenshot(m_navigator.get(), u"realtime-open-patient-deleted"_s);
        DemoScreen::screenshot(shownDeletedDialog(), u"realtime-open-patient-deleted-dialog"_s);
        // Events behind the dialog wait for it.
        QVERIFY(otherWorkstation({{u"action"_s, u"createPatient"_s},
                                  {u"firstName"_s, u"Attente"_s},
                                  {u"lastName"_s, u"Derrière"_s}}));
        // A fixed wait, since the check is that something does not happen; the final check of this
        // case shows the same creation does arrive once the dialog is closed.
        QTest::qWait(300);
        QVERIFY(!listed(u"Derrière Attente"_s));

        auto *close = shownDeletedDialog()->findChild<QPushButton *>(u"closeButton"_s);
        QVERIFY(close);
        QCOMPARE(close->text(), u"Fermer"_s);
        close->click();
        QTRY_COMPARE(m_navigator->currentPage(), m_home);
        // A depth of one means the detail page was removed, not just covered.
        QCOMPARE(m_navigator->depth(), 1);
        // Closing leaves no current patient, because the deleted one can no longer be current.
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(scope()), std::nullopt);
        QTRY_VERIFY(toastTexts(m_navigator.get()).contains(u"Patient supprimé"_s));
        QTRY_VERIFY(listed(u"Derrière Attente"_s));
    }

    // Last: the session ends and its channel with it.
    void signingOutClosesTheChannel()
    {
        // Counts the connects seen so far, so a later reconnect would show up as a larger count.
        const qsizetype connects = m_sim->requestLog().count(u"WS connect userId="_s);
        // endSession runs the given step, which clears the current user id, and awaitTask blocks
        // until the whole coroutine finishes; success is required before the channel is checked.
        QVERIFY(awaitTask(SessionCacheResetController::endSession([]() -> QCoro::Task<> {
                    sl().get<CurrentUserService>()->setCurrentUserId(QString());
                    co_return;
                })).succeeded());
        // The simulator records the disconnect under this user's id.
        QTRY_VERIFY(m_sim->requestLog().contains(u"WS disconnect userId="_s + user()));
        QVERIFY(!sl().get<ApiServerWebSocketService>()->state().isConnected());
        // Nobody signed in: the loop opens nothing more.
        QTest::qWait(2500);
        // No connect reached the simulator during the wait, and the service keeps no target to
        // reconnect to.
        QCOMPARE(m_sim->requestLog().count(u"WS connect userId="_s), connects);
        QCOMPARE(sl().get<ApiServerWebSocketService>()->channelTarget(), std::nullopt);
    }
};

VELTARO_TEST_MAIN(TestRealTimeWorkstations)
#include "test_real_time_workstations.moc"
