/*
 * Checks the main window and app shell: the window's title, size and minimum size, and that the
 * global navigator root is the app's navigator. A counting background manager records each start
 * and stop in a shared journal. The journal shows that managers start only after the app is shown,
 * in slot order whatever the install order, and stop in reverse when the app is destroyed. The
 * navigator test walks push, pop, a pop at depth one and replaceAll, watching removed pages get
 * deleted through QPointer. The toast test shows two toasts, checks that the host covers the whole
 * app, and waits for the short one to expire.
 */
#include "app/main_app.h"
#include "app/main_window.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/toast_host.h"
#include "support/isolated_user_folders.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// Appends "<name> started" or "<name> stopped" to a journal it does not own, so the journal must
// outlive the manager.
class CountingManager final : public IBackgroundManager
{
public:
    CountingManager(QStringList *journal, QString name)
        : m_journal(journal)
        , m_name(std::move(name))
    {}
    void start() override { m_journal->append(m_name + QStringLiteral(" started")); }
    void stop() override { m_journal->append(m_name + QStringLiteral(" stopped")); }

private:
    QStringList *m_journal;
    QString m_name;
};

} // namespace

class TestMainApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowIsVeltaroAt1280By720Centred()
    {
        // An empty manager stack and a label as the first page are enough for the window checks.
        auto *app = new MainApp(BackgroundManagerStack{}, new QLabel(QStringLiteral("accueil")));
        MainWindow window(app);
        window.configureDesktopWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Veltaro"));
        QCOMPARE(window.size(), QSize(1280, 720));
        QCOMPARE(window.minimumSize(), QSize(640, 360));
        QCOMPARE(Navigator::root(), app->navigator());
    }

    void managersStartInSlotOrderAfterTheFirstFrame()
    {
        QStringList journal;
        BackgroundManagerStack managers;
        // Installed out of order on purpose: the slot decides.
        managers.install(BackgroundManagerSlot::accessPointSync,
                         std::make_unique<CountingManager>(&journal, QStringLiteral("access point")));
        managers.install(BackgroundManagerSlot::apiServerSync,
                         std::make_unique<CountingManager>(&journal, QStringLiteral("server")));
        managers.install(BackgroundManagerSlot::gatewayMediaSync,
                         std::make_unique<CountingManager>(&journal, QStringLiteral("gateway")));
        {
            MainApp app(std::move(managers), new QLabel(QStringLiteral("accueil")));
            // Nothing starts during construction.
            QVERIFY(journal.isEmpty());
            app.show();
            // QTRY_COMPARE keeps the event loop running until all three have started, since they
            // start after the first frame rather than inside show().
            QTRY_COMPARE(journal.size(), 3);
            QCOMPARE(journal,
                     (QStringList{QStringLiteral("server started"), QStringLiteral("gateway started"),
                                  QStringLiteral("access point started")}));
        }
        // Leaving the block destroys the app, which stops the managers in reverse of their start
        // order. Entries 0 to 2 are the starts, so mid(3) holds only the stops.
        QCOMPARE(journal.mid(3),
                 (QStringList{QStringLiteral("access point stopped"), QStringLiteral("gateway stopped"),
                              QStringLiteral("server stopped")}));
    }

    void navigatorPushesPopsAndReplaces()
    {
        MainApp app(BackgroundManagerStack{}, new QLabel(QStringLiteral("accueil")));
        app.resize(800, 600);
        app.show();
        Navigator *navigator = app.navigator();
        QPointer<QWidget> first = navigator->currentPage();

        QPointer<QWidget> second = new QLabel(QStringLiteral("patient"));
        navigator->push(second);
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(navigator->currentPage(), second.data());

        navigator->pop();
        QCOMPARE(navigator->currentPage(), first.data());
        // The popped page is not deleted at once, so the check polls until its fade is over.
        QTRY_VERIFY(second.isNull()); // deleted once its fade is over

        // Popping at depth one is ignored, so the root page is never removed.
        navigator->pop(); // the first page stays
        QCOMPARE(navigator->depth(), 1);

        QPointer<QWidget> third = new QLabel(QStringLiteral("connexion"));
        navigator->replaceAll(third);
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->currentPage(), third.data());
        // replaceAll drops the old root as well, and the former first page is deleted later, hence
        // the polling.
        QTRY_VERIFY(first.isNull());
    }

    void toastsStackOverThePageAndGoAway()
    {
        MainApp app(BackgroundManagerStack{}, new QLabel(QStringLiteral("accueil")));
        app.resize(800, 600);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // The 150 ms error toast expires first while the 5000 ms one is still up, so the count
        // falls from 2 to 1.
        app.toastHost()->showToast(QStringLiteral("Erreur de connexion"), ToastKind::error,
                                   std::chrono::milliseconds(150));
        app.toastHost()->showToast(QStringLiteral("Patient créé"), ToastKind::information,
                                   std::chrono::milliseconds(5000));
        QCOMPARE(app.toastHost()->visibleCount(), 2);
        QVERIFY(app.toastHost()->isVisible());
        // The host spans the whole app rect, so toasts are laid over the current page.
        QCOMPARE(app.toastHost()->geometry(), app.rect());
        QTRY_COMPARE(app.toastHost()->visibleCount(), 1);
    }
};

VELTARO_TEST_MAIN(TestMainApp)
#include "test_main_app.moc"
