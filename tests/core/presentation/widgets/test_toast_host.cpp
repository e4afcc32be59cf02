/*
 * Tests the main window's toast host through SnackbarController: error toasts, information toasts
 * with an optional action button, and information toasts with a thumbnail loaded from a URL.
 * initTestCase registers the error text sources and a picture loader in the service locator before
 * any window opens, and cleanupTestCase resets the locator. A loopback server answers thumbnail
 * requests with a generated PNG, a body that is not a picture, or a 404. Each test opens its own
 * MainApp, raises toasts on its current page and inspects them through the host's toast list.
 */
#include "app/main_app.h"
#include "core/di/service_locator.h"
#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_loader.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/error_text_sources.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/information_toast.h"
#include "core/presentation/widgets/thumbnail_view.h"
#include "core/presentation/widgets/toast_host.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/presentation/api_server_error_texts.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_http_server.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh 1280 × 720 window that is shown so that toasts can become visible; the
// unique pointer destroys it when the test returns.
std::unique_ptr<MainApp> openApp()
{
    auto app = std::make_unique<MainApp>(BackgroundManagerStack{}, new QLabel(u"Accueil"_s));
    app->resize(1280, 720);
    app->show();
    return app;
}

QWidget *page(const MainApp &app)
{
    return app.navigator()->currentPage();
}

// Returns null when no toast is shown or when the last one in the list is not of type T.
template <typename T> T *lastToast(const MainApp &app)
{
    const QList<QWidget *> toasts = app.toastHost()->toasts();
    return toasts.isEmpty() ? nullptr : qobject_cast<T *>(toasts.last());
}

// Collects the text of every label inside the toast in findChildren order, and the tests compare
// the whole list.
QStringList labelTexts(const QWidget *toast)
{
    QStringList texts;
    for (const QLabel *label : toast->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

class TestToastHost : public QObject
{
    Q_OBJECT
private:
    // Holds the picture cache folder of the loader registered in initTestCase, so it lives as long
    // as the test object.
    QTemporaryDir m_folder;

    // The pictures a server would send: a thumbnail, something that is not a picture, else 404.
    LoopbackHttpServer m_pictures;

    QUrl pictureUrl() const { return m_pictures.url(u"/radio.png"_s); }

    // Encoded as PNG into memory once, then captured by the responder.
    static QByteArray radioPng()
    {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x60, 0x90));
        for (int x = 60; x < 100; ++x)
            for (int y = 20; y < 70; ++y)
                image.setPixelColor(x, y, QColor(0xf0, 0xe6, 0xc8));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The practice server's texts, as the registry has them.
        auto sources = std::make_shared<ErrorTextSources>();
        sources->add(std::make_shared<ApiServerErrorTexts>());
        // Registered as a singleton so that code reaching the locator through sl() finds it.
        sl().registerSingleton(sources);
        // Thumbnails come through the client's one picture loader, its caches in this test's folder.
        sl().registerSingleton(std::make_shared<PictureLoader>(
            std::make_shared<PictureFileCache>(
                std::make_shared<HttpClient>(HttpTimeouts{2s, 6s, 6s},
                                             std::vector<std::shared_ptr<HttpInterceptor>>{}),
                m_folder.filePath(u"pictures"_s)),
            std::make_shared<DecodedPictureCache>(),
            [](const QString &) -> QByteArray { throw std::runtime_error("no demo here"); }));
        // For /notes.png the server answers with text so decoding fails, and every other path
        // except /radio.png gets a 404.
        m_pictures.setResponder([radio = radioPng()](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Answer answer;
            if (request.target == "/radio.png")
                answer.body = radio;
            else if (request.target == "/notes.png")
                answer.body = "not a picture";
            else
                answer.status = 404, answer.reason = "Not Found";
            return answer;
        });
    }
    // Clears the registrations made in initTestCase.
    void cleanupTestCase() { sl().reset(); }

    void errorToastWithMessageCopiesMessageAndDetailOnClick()
    {
        const auto app = openApp();
        // With a message given, the toast shows it as a bold first label with the mapped server
        // text below it.
        SnackbarController::showErrorSnackbar(page(*app),
                                              ApiServerException(u"PATIENT_NOT_FOUND"_s, u"p-9"_s, 404),
                                              u"Impossible d'ouvrir le patient"_s);
        ErrorToast *toast = lastToast<ErrorToast>(*app);
        QVERIFY(toast);
        QCOMPARE(labelTexts(toast),
                 (QStringList{u"Impossible d'ouvrir le patient"_s,
                              u"Patient introuvable.\nLe patient demandé n'existe pas sur le serveur."_s}));
        QTRY_VERIFY(toast->isVisible());
        QVERIFY(toast->findChild<QLabel *>(u"errorToastMessage"_s)->font().bold());
        QVERIFY(!app->toastHost()->copiedNotice()->isVisible());

        // Cleared first, so the text checked below can only come from this click.
        QGuiApplication::clipboard()->clear();
        // Clicking the text area copies the message and detail joined by a newline, and briefly
        // shows the "Message copié" notice, which must be gone within 2 s.
        QTest::mouseClick(toast->textArea(), Qt::LeftButton);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            u"Impossible d'ouvrir le patient\nPatient introuvable.\nLe patient demandé n'existe pas sur le serveur."_s);
        QVERIFY(app->toastHost()->copiedNotice()->isVisible());
        QCOMPARE(app->toastHost()->copiedNotice()->text(), u"Message copié"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!app->toastHost()->copiedNotice()->isVisible(), 2000);
        QCOMPARE(app->toastHost()->toasts(), QList<QWidget *>{toast}); // clicking does not close it
    }

    void errorToastWithoutMessageShowsTheTrimmedDetail()
    {
        const auto app = openApp();
        // With no message, what() is shown without its surrounding spaces and newline, and that
        // trimmed text is also what gets copied.
        SnackbarController::showErrorSnackbar(page(*app), std::runtime_error("  disque plein \n"));
        ErrorToast *toast = lastToast<ErrorToast>(*app);
        QVERIFY(toast);
        QCOMPARE(labelTexts(toast), QStringList{u"disque plein"_s});
        QCOMPARE(toast->copyText(), u"disque plein"_s);
        // The text area takes focus so that Return reaches it; Return must copy just as a click
        // does.
        toast->textArea()->setFocus();
        QTest::keyClick(toast->textArea(), Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"disque plein"_s);
    }

    // The button must appear only when both a label and an action are given.
    void informationToastButtonNeedsLabelAndAction_data()
    {
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("label and action") << true << true << true;
        QTest::newRow("label without action") << true << false << false;
        QTest::newRow("action without label") << false << true << false;
    }

    void informationToastButtonNeedsLabelAndAction()
    {
        QFETCH(bool, withLabel);
        QFETCH(bool, withAction);
        QFETCH(bool, buttonShown);
        const auto app = openApp();
        int pressed = 0;
        SnackbarController::MessageOptions options{.subMessage = u"Dupont Jean"_s};
        if (withLabel)
            options.actionLabel = u"Voir"_s;
        if (withAction)
            options.onActionPressed = [&pressed] { ++pressed; };
        SnackbarController::showMessageSnackbar(page(*app), u"Patient créé"_s, options);
        InformationToast *toast = lastToast<InformationToast>(*app);
        QVERIFY(toast);
        QCOMPARE(labelTexts(toast), (QStringList{u"Patient créé"_s, u"Dupont Jean"_s}));
        QCOMPARE(toast->actionButton() != nullptr, buttonShown);
        if (buttonShown) {
            QCOMPARE(toast->actionButton()->accessibleName(), u"Voir"_s);
            QTest::mouseClick(toast->actionButton(), Qt::LeftButton);
            QCOMPARE(pressed, 1);
        }
    }

    void thumbnailToastShowsTheButtonWheneverALabelIsGiven()
    {
        const auto app = openApp();
        // With a thumbnail, a label alone is enough to show the button, unlike a plain information
        // toast.
        SnackbarController::showMessageSnackbarWithThumbnail(page(*app), u"Photo ajoutée avec succès"_s,
                                                             u"Dupont Jean"_s, pictureUrl(),
                                                             {.actionLabel = u"Ouvrir"_s});
        InformationToast *toast = lastToast<InformationToast>(*app);
        QVERIFY(toast);
        QVERIFY(toast->actionButton());
        QCOMPARE(toast->actionButton()->text(), u"Ouvrir"_s);
        QTest::mouseClick(toast->actionButton(), Qt::LeftButton); // no action: nothing happens
        auto *thumbnail = qobject_cast<ThumbnailView *>(toast->leading());
        QVERIFY(thumbnail);
        QTRY_COMPARE(thumbnail->state(), ThumbnailView::State::loaded);
        // The loaded picture must report a device-independent size of 48 × 48, whatever the 160 ×
        // 90 source.
        QCOMPARE(thumbnail->picture().deviceIndependentSize().toSize(), QSize(48, 48));
    }

    // Four ways a thumbnail can fail: a 404, a body that is not a picture, a local port with
    // nothing listening, and an empty URL.
    void unloadableThumbnailShowsTheBrokenPictureSquare_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("missing picture") << m_pictures.url(u"/absent.png"_s);
        QTest::newRow("not a picture") << m_pictures.url(u"/notes.png"_s);
        QTest::newRow("refused connection") << QUrl(u"http://127.0.0.1:9/thumbnail.jpg"_s);
        QTest::newRow("no address") << QUrl();
    }

    void unloadableThumbnailShowsTheBrokenPictureSquare()
    {
        QFETCH(QUrl, url);
        const auto app = openApp();
        SnackbarController::showMessageSnackbarWithThumbnail(page(*app), u"Photo ajoutée avec succès"_s,
                                                             u"Dupont Jean"_s, url);
        InformationToast *toast = lastToast<InformationToast>(*app);
        QVERIFY(toast);
        // No label is given, so there is no button.
        QVERIFY(!toast->actionButton());
        auto *thumbnail = qobject_cast<ThumbnailView *>(toast->leading());
        QTRY_COMPARE(thumbnail->state(), ThumbnailView::State::broken);
        const QImage drawn = thumbnail->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 3), QColor(0xee, 0xee, 0xee)); // the light grey square
        int signPixels = 0; // the grey broken-picture sign
        // Counts every pixel whose red is below 0xc0; the square's red is 0xee, so only the darker
        // sign counts.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                signPixels += drawn.pixelColor(x, y).red() < 0xc0 ? 1 : 0;
        QVERIFY(signPixels > 40);
    }

    void thumbnailShowsARingWhileLoading()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const auto app = openApp();
        SnackbarController::showMessageSnackbarWithThumbnail(
            page(*app), u"Photo ajoutée avec succès"_s, u"Dupont Jean"_s,
            QUrl(u"http://127.0.0.1:%1/slow.jpg"_s.arg(silent.serverPort())));
        auto *thumbnail = qobject_cast<ThumbnailView *>(lastToast<InformationToast>(*app)->leading());
        // After 100 ms the request is still unanswered, so the view is loading and its progress
        // ring is visible.
        QTest::qWait(100);
        QCOMPARE(thumbnail->state(), ThumbnailView::State::loading);
        QVERIFY(thumbnail->findChild<QWidget *>(u"progressRing"_s)->isVisible());
    }

    // A burst of notices keeps the newest few; the oldest make room at once.
    void aBurstKeepsOnlyTheNewestToasts()
    {
        const auto app = openApp();
        // Twelve notices are raised at once and only the last maxToasts stay; with a cap of 4, for
        // instance, the first one kept would be Notice 9.
        for (int i = 1; i <= 12; ++i)
            SnackbarController::showMessageSnackbar(page(*app), u"Notice %1"_s.arg(i));
        const QList<QWidget *> toasts = app->toastHost()->toasts();
        QCOMPARE(toasts.size(), ToastHost::maxToasts);
        QCOMPARE(labelTexts(toasts.first()).first(), u"Notice %1"_s.arg(12 - ToastHost::maxToasts + 1));
        QCOMPARE(labelTexts(toasts.last()).first(), u"Notice 12"_s);
    }

    void toastsStackInTheBottomRightCornerAndLeaveByThemselves()
    {
        const auto app = openApp();
        SnackbarController::showErrorSnackbar(page(*app), std::runtime_error("hors ligne"));
        SnackbarController::showMessageSnackbar(page(*app), u"Copié dans le presse-papier"_s);
        const QList<QWidget *> toasts = app->toastHost()->toasts();
        QCOMPARE(toasts.size(), 2);
        QTRY_VERIFY(toasts.at(1)->isVisible());
        // The newest toast sits 24 pixels in from the right and bottom edges; QRect's right and
        // bottom are inclusive, hence the extra −1.
        QCOMPARE(toasts.at(1)->geometry().right(), app->width() - 24 - 1);
        QCOMPARE(toasts.at(1)->geometry().bottom(), app->height() - 24 - 1);
        QVERIFY(toasts.at(0)->geometry().bottom() <
                toasts.at(1)->geometry().top()); // the newest at the bottom

        // Waiting the information duration plus 300 ms must remove the information toast but leave
        // the error toast.
        QTest::qWait(int((ToastHost::informationDuration + 300ms).count()));
        QCOMPARE(app->toastHost()->toasts(), QList<QWidget *>{toasts.at(0)}); // information: 4 s
        QTRY_VERIFY_WITH_TIMEOUT(app->toastHost()->toasts().isEmpty(), 1500); // error: 5 s
        // Once its list is empty, the host must be hidden as well.
        QVERIFY(!app->toastHost()->isVisible());
    }

    // Writes one picture of each toast kind over a 1280 × 720 window into the folder named by
    // VELTARO_TOAST_SCREENSHOTS.
    void screenshots()
    {
        // Skipped unless the variable is set, so normal runs write nothing.
        const QString folder = qEnvironmentVariable("VELTARO_TOAST_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set VELTARO_TOAST_SCREENSHOTS to a folder to write the screenshots");
        QDir().mkpath(folder);
        // Applies the app theme so that the pictures show the themed look.
        AppThemeData::apply(*qApp);
        // Each shot waits 400 ms first; a failing QVERIFY here returns only from the lambda, not
        // from the test.
        const auto shoot = [&folder](MainApp &app, const QString &name) {
            QTest::qWait(400); // layout, thumbnail fade-in
            QVERIFY(app.grab().save(folder + u'/' + name + u".png"_s));
        };
        {
            // Each block opens its own window, so toasts from one shot do not show in the next.
            const auto app = openApp();
            SnackbarController::showErrorSnackbar(page(*app),
                                                  ApiServerException(u"PATIENT_NOT_FOUND"_s, u"p-9"_s, 404),
                                                  u"Impossible d'ouvrir le patient"_s);
            shoot(*app, u"error"_s);
            QTest::mouseClick(lastToast<ErrorToast>(*app)->textArea(), Qt::LeftButton);
            shoot(*app, u"error-copied"_s);
        }
        {
            const auto app = openApp();
            SnackbarController::showMessageSnackbar(page(*app), u"Patient créé"_s,
                                                    {.subMessage = u"Dupont Jean a été ajouté à la liste"_s,
                                                     .actionLabel = u"Voir"_s,
                                                     .onActionPressed = [] {}});
            shoot(*app, u"information"_s);
        }
        {
            const auto app = openApp();
            SnackbarController::showMessageSnackbarWithThumbnail(page(*app), u"Photo ajoutée avec succès"_s,
                                                                 u"Dupont Jean"_s, pictureUrl(),
                                                                 {.actionLabel = u"Ouvrir"_s});
            // Waits until the thumbnail has loaded before shooting, while the broken shot below
            // relies only on the 400 ms wait in shoot.
            QTRY_COMPARE(qobject_cast<ThumbnailView *>(lastToast<InformationToast>(*app)->leading())->state(),
                         ThumbnailView::State::loaded);
            shoot(*app, u"thumbnail-loaded"_s);
        }
        {
            const auto app = openApp();
            SnackbarController::showMessageSnackbarWithThumbnail(
                page(*app), u"Photo ajoutée avec succès"_s, u"Dupont Jean"_s,
                m_pictures.url(u"/absent.jpg"_s), {.actionLabel = u"Ouvrir"_s});
            shoot(*app, u"thumbnail-broken"_s);
        }
    }
};

VELTARO_TEST_MAIN(TestToastHost)
#include "test_toast_host.moc"
