/*
 * Drives the home page's capture lookup button end to end. initTestCase starts the demo screen,
 * builds a CaptureDesk from the screen's services and loads the plug-in; if the desk gives a
 * reason it cannot run, every case is skipped with that reason. Before each case, init puts a
 * fresh HomePage on the navigator. After each case, cleanup closes the desk's windows and deletes
 * the notices. A case shows a window with a title and a text, stores the target program and name
 * area through configure, presses the button with press, and then checks the page reached, the
 * create dialog or the notice texts. The stored preferences carry over between cases, which is why
 * the failure cases set them up themselves.
 */
#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/titled_page.h"
#include "core/presentation/widgets/toast_host.h"
#include "core/services/preference_store.h"
#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"
#include "features/external_source_capture/domain/usecases/save_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/save_target_app_use_case.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/home/presentation/pages/settings_page.h"
#include "features/home/presentation/widgets/capture_lookup_button.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/patient/presentation/dialogs/create_patient_dialog.h"
#include "features/patient/presentation/widgets/patient_list_section.h"
#include "features/patient/presentation/widgets/patient_list_section_data.h"
#include "host/method_channel_registry.h"
#include "support/await_task.h"
#include "support/capture_desk.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The name line of the window: the label sits 24 pixels in, about 45 high at 28 points.
const CaptureAreaEntity nameArea(0.0, 0.0, 0.9, 0.16);
// Read as fractions of this rect, nameArea spans 0.9 × 720 = 648 pixels across and 0.16 × 540 ≈ 86
// pixels down from the window's top-left corner.
const QRect windowGeometry(40, 40, 720, 540);

// Returns the visible create dialog, or null when none is shown. press uses a non-null result as
// one of its stop conditions.
CreatePatientDialog *shownCreateDialog()
{
    // Only a visible dialog counts, so a hidden CreatePatientDialog is skipped.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<CreatePatientDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The person-search button against a real window: the capture plug-in reads the other program's
// window on a private X server, the text is recognised, and the demo's patients are matched.
class TestCaptureLookup : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase and stopped in cleanupTestCase, so every case shares one demo
    // app and its service locator.
    DemoScreen m_screen;
    // Reset in cleanupTestCase before the screen stops, because it was built from services the
    // screen's locator hands out.
    std::unique_ptr<CaptureDesk> m_desk;
    // Replaced by backHome before every case, so press always reaches the app bar of the page
    // currently shown.
    HomePage *m_home = nullptr;

    // Stores the target program under the window title together with the desk's program name, then
    // stores the name area. A QVERIFY here only returns from this helper: the failure is recorded,
    // but the calling case keeps running.
    void configure(const QString &title)
    {
        QVERIFY(awaitTask(sl().get<SaveTargetAppUseCase>()->execute(
                              TargetAppEntity(title, CaptureDesk::nameProgram())))
                    .succeeded());
        QVERIFY(awaitTask(sl().get<SaveCaptureAreaUseCase>()->execute(nameArea)).succeeded());
    }

    // Presses the button and waits for the lookup to finish or to stop at the create dialog; true
    // when the button showed it was busy (and refused presses) while the capture ran.
    bool press()
    {
        CaptureLookupButton *lookup = m_home->appBar()->captureLookup();
        lookup->button()->click();
        // Read at once after click, so the button must already be running and disabled when click
        // returns; otherwise press reports false.
        const bool showedBusy = lookup->isRunning() && !lookup->button()->isEnabled();
        // When VELTARO_SCREENSHOTS names a folder, the busy app bar is saved there.
        if (showedBusy && qEnvironmentVariableIsSet("VELTARO_SCREENSHOTS"))
            m_home->appBar()->grab().save(qEnvironmentVariable("VELTARO_SCREENSHOTS") +
                                          QStringLiteral("/capture_lookup_busy_bar.png"));
        // The lookup stays running while the create dialog waits for an answer, so the wait also
        // stops when that dialog appears. A timeout makes press return false.
        if (!DemoScreen::waitFor([&] { return !lookup->isRunning() || shownCreateDialog(); }))
            return false;
        return showedBusy;
    }

    void backHome()
    {
        // replaceAll leaves a single new HomePage, so no search text or page stack carries over.
        // The wait then needs the data view, not a loading or empty view.
        m_screen.navigator()->replaceAll(m_home = new HomePage(QStringLiteral("demo-local")));
        QVERIFY(DemoScreen::waitFor([this] {
            return m_home->patientList()->currentViewName() == QLatin1String("PatientListSectionData");
        }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        m_desk = std::make_unique<CaptureDesk>(sl().get<MethodChannelRegistry>(), sl().get<ILogRepository>());
        // A non-empty reason skips the whole test case, and the reason is used as the skip
        // message.
        if (!m_desk->unavailableReason().isEmpty())
            QSKIP(qPrintable(m_desk->unavailableReason()));
        QVERIFY(m_desk->loadPlugin());
    }

    void cleanupTestCase()
    {
        m_desk.reset();
        m_screen.stop();
    }

    void init() { backHome(); }
    void cleanup()
    {
        // Each case starts with no shown window. aClosedProgramIsNamed depends on this to find its
        // configured program gone.
        m_desk->closeWindows();
        // Each case reads only its own notices.
        if (auto *host = m_screen.navigator()->findChild<ToastHost *>()) {
            for (QWidget *toast : host->toasts())
                delete toast;
        }
    }

    void aRecognisedNameOpensThePatient()
    {
        // An empty result from showWindow means the window could not be shown.
        QVERIFY(!m_desk
                     ->showWindow(QStringLiteral("Dossier patient"), QStringLiteral("M. MOREAU Camille (12)"),
                                  windowGeometry)
                     .isEmpty());
        configure(QStringLiteral("Dossier patient"));
        DemoScreen::screenshot(m_home, QStringLiteral("capture_lookup_home"));
        QVERIFY(press());
        // A null cast means the lookup did not open a patient page; the failure message then lists
        // the notice texts that explain why.
        auto *page = qobject_cast<PatientDetailPage *>(m_screen.navigator()->currentPage());
        QVERIFY2(page, qPrintable(m_screen.toastTexts().join(u'|')));
        // The window text "M. MOREAU Camille (12)" still matches the demo patient "Moreau
        // Camille", so the leading "M.", the upper case and the bracketed number do not stop the
        // match.
        QCOMPARE(page->livePatient().fullName(), "Moreau Camille");
        QVERIFY(m_screen.toastTexts().isEmpty());
        CaptureDesk::saveWindow(QStringLiteral("Dossier patient"),
                                QStringLiteral("capture_lookup_other_program"));
        DemoScreen::screenshot(page, QStringLiteral("capture_lookup_patient_page"));
    }

    // An unknown name offers to create that patient, family name first; cancelling changes nothing.
    void anUnknownNameOffersToCreateIt()
    {
        QVERIFY(!m_desk
                     ->showWindow(QStringLiteral("Dossier patient"),
                                  QStringLiteral("Mme DURAND Sophie Marie"), windowGeometry)
                     .isEmpty());
        configure(QStringLiteral("Dossier patient"));
        QVERIFY(press());
        CreatePatientDialog *dialog = shownCreateDialog();
        QVERIFY2(dialog, qPrintable(m_screen.toastTexts().join(u'|')));
        // The title and the fields keep the recognised upper case "DURAND", and the leading "Mme"
        // is left out of both.
        QCOMPARE(dialog->windowTitle(), "Créer \"DURAND Sophie Marie\" ?");
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lastName"))->text(), "DURAND");
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("firstName"))->text(), "Sophie Marie");
        DemoScreen::screenshot(dialog, QStringLiteral("capture_lookup_create_dialog"));
        dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        CaptureLookupButton *lookup = m_home->appBar()->captureLookup();
        // After cancel, the end of the lookup is waited for rather than read at once.
        QVERIFY(DemoScreen::waitFor([&] { return !lookup->isRunning(); }));
        QCOMPARE(m_screen.navigator()->currentPage(), m_home);
        // The demo holds three patients, so a count of three after cancelling means none was
        // created.
        QCOMPARE(m_home->patientList()->grid()->patients().size(), 3);
    }

    // A capture that cannot be done says why and leads to the settings.
    void aMissingConfigurationLeadsToTheSettings()
    {
        // With the stored target app removed, the capture has nothing to read. The result of press
        // is ignored because only the notice matters here.
        sl().get<PreferenceStore>()->remove(QStringLiteral("source_capture.targetApp"));
        press();
        QCOMPARE(m_screen.toastTexts(), QStringList{"Application cible ou zone de capture non configurée."});
        ToastHost *host = m_screen.navigator()->findChild<ToastHost *>();
        QVERIFY(host);
        auto *action = host->findChild<QPushButton *>(QStringLiteral("toastAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), "Paramètres");
        DemoScreen::screenshot(m_home, QStringLiteral("capture_lookup_not_configured"));
        // It stays until acted upon.
        QTest::qWait(4500);
        QCOMPARE(m_screen.toastTexts().size(), 1);
        action->click();
        // The settings open inside a TitledPage, so both the wrapper and the SettingsPage under it
        // are checked.
        QVERIFY(qobject_cast<TitledPage *>(m_screen.navigator()->currentPage()));
        QVERIFY(m_screen.navigator()->currentPage()->findChild<SettingsPage *>());
        QVERIFY(DemoScreen::waitFor([this] { return m_screen.toastTexts().isEmpty(); }));
        DemoScreen::screenshot(m_screen.navigator()->currentPage(),
                               QStringLiteral("capture_lookup_settings"));
    }

    // A failure the user cannot act on goes to the log, and the notice says so.
    void anUnexpectedFailureIsLogged()
    {
        configure(QStringLiteral("Dossier patient"));
        // Replaces the saved target app with text that does not parse as JSON. Running configure
        // first means the capture area is stored and only this value fails.
        sl().get<PreferenceStore>()->setValue(QStringLiteral("source_capture.targetApp"),
                                              QStringLiteral("{pas du JSON"));
        press();
        QCOMPARE(m_screen.toastTexts(), QStringList{"Erreur inattendue. Voir les logs."});
        // After the failure, the running state ends and the button takes presses again.
        QVERIFY(!m_home->appBar()->captureLookup()->isRunning());
        QVERIFY(m_home->appBar()->captureLookup()->button()->isEnabled());
    }

    // The other program closed since it was chosen.
    void aClosedProgramIsNamed()
    {
        // No window is shown in this case, and cleanup closed the earlier ones, so the configured
        // title names a program that is not running.
        configure(QStringLiteral("Dossier patient"));
        press();
        QCOMPARE(m_screen.toastTexts(), QStringList{"L'application \"Dossier patient\" n'est pas lancée."});
    }
};

VELTARO_TEST_MAIN(TestCaptureLookup)
#include "test_capture_lookup.moc"
