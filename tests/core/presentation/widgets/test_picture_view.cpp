/*
 * Tests PictureView, a widget that loads a picture from a URL through a shared PictureLoader, and
 * only while it is on screen. A Fixture runs a loopback HTTP server whose responder serves
 * generated JPEGs per path, with optional delays, a 404 for paths under /missing and no answer for
 * paths under /never. It also builds a loader whose caches sit in a temporary folder. The tests
 * follow the view through its Pending, Loading, Loaded and Broken states and check that decoding
 * is sized to the view, that stale results are dropped, and that off-screen views stay Pending or
 * give up their load. They also compare grabbed pixels with expected colours.
 */
#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_load_exception.h"
#include "core/images/picture_loader.h"
#include "core/presentation/widgets/picture_view.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_http_server.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A real JPEG of one colour with a white frame, so that cropping shows at the edges.
QByteArray jpegBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The coloured rectangle is inset by a tenth of each side; for 1200 × 900 that leaves a
    // 120-pixel white band left and right and a 90-pixel band at the top and bottom.
    painter.fillRect(
        QRect(QPoint(0, 0), size)
            .adjusted(size.width() / 10, size.height() / 10, -size.width() / 10, -size.height() / 10),
        color);
    painter.end();
    return jpegOf(image);
}

// Colour checks go through nearColour with a margin of 40, because JPEG encoding does not keep
// colours exact.
bool near(QColor actual, QColor expected)
{
    return nearColour(actual, expected, 40);
}

struct Fixture
{
    Fixture()
    {
        // The loader's caches are rooted in this fixture's temporary folder.
        loader = loopbackPictureLoader(folder.path(), HttpTimeouts{2s, 6s, 6s});
        server.setResponder([this](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Answer answer;
            // Paths with no delay entry are answered at once.
            answer.delay = delays.value(request.target, 0ms);
            // A path under /never still gets a body below, but the server never sends it, which
            // keeps the view in Loading.
            if (request.target.startsWith("/never"))
                answer.behaviour = LoopbackHttpServer::Answer::Behaviour::NeverAnswer;
            if (request.target.startsWith("/missing")) {
                answer.status = 404;
                answer.reason = "Not Found";
            } else {
                answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/jpeg"));
                // Paths with no stored picture get the default 1200 × 900 green JPEG.
                answer.body =
                    pictures.value(request.target, jpegBytes(QSize(1200, 900), QColor(0x2e, 0x7d, 0x32)));
            }
            return answer;
        });
    }

    QString url(const QString &path) const { return server.url(path).toString(); }

    // Declared first, so it is built before the loader that uses its path and destroyed after it.
    QTemporaryDir folder;
    LoopbackHttpServer server;
    // Bodies and delays per path are read by the responder on each request, so tests may fill them
    // after the fixture is built.
    QHash<QByteArray, QByteArray> pictures;
    QHash<QByteArray, std::chrono::milliseconds> delays;
    std::shared_ptr<PictureLoader> loader;
};

} // namespace

class TestPictureView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsOnceShownAtItsOwnSize()
    {
        Fixture fixture;
        PictureView view(fixture.loader);
        view.resize(120, 120);
        view.setUrl(fixture.url(u"/a.jpg"_s));
        // setUrl alone leaves the view Pending, and no request goes out while the view is hidden.
        QCOMPARE(view.state(), PictureView::State::Pending);
        QTest::qWait(50);
        QCOMPARE(fixture.server.requests().size(), 0); // not on screen, not asked for

        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), PictureView::State::Loaded, 10000);
        QCOMPARE(fixture.server.requests().size(), 1);
        // Covering the square: the short side fills it, nothing larger was decoded.
        const int side = qRound(120 * view.devicePixelRatioF());
        QCOMPARE(view.picture().height(), side);
        QCOMPARE(view.picture().width(), side * 1200 / 900);
        // The centre pixel lies inside the green area; the check is polled to allow for the
        // fade-in.
        QTRY_VERIFY(near(view.grab().toImage().pixelColor(60, 60), QColor(0x2e, 0x7d, 0x32)));
    }

    void showsTheBrokenSignOnFailure()
    {
        Fixture fixture;
        PictureView view(fixture.loader);
        view.resize(120, 120);
        view.setUrl(fixture.url(u"/missing.jpg"_s));
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), PictureView::State::Broken, 10000);
        QVERIFY(view.failure());
        // The failure is kept as an exception pointer, and rethrowing it is how the test checks
        // its type and reason.
        try {
            std::rethrow_exception(view.failure());
        } catch (const PictureLoadException &failure) {
            QCOMPARE(failure.reason(), PictureLoadException::Reason::Download);
        } catch (...) {
            QFAIL("not a PictureLoadException");
        }
        const QImage shot = view.grab().toImage();
        // The corner shows the light grey placeholder.
        QVERIFY(near(shot.pixelColor(5, 5), QColor(0xee, 0xee, 0xee)));
        // The sign sits in the middle, darker than the placeholder.
        int darker = 0;
        // Counts the dark pixels along the middle row between x = 30 and x = 89.
        for (int x = 30; x < 90; ++x)
            darker += shot.pixelColor(x, 60).lightness() < 200 ? 1 : 0;
        QVERIFY(darker > 5);
    }

    void aLateResultForAnOlderAddressIsIgnored()
    {
        Fixture fixture;
        fixture.pictures.insert("/slow.jpg", jpegBytes(QSize(400, 400), Qt::red));
        fixture.pictures.insert("/fast.jpg", jpegBytes(QSize(400, 400), Qt::blue));
        fixture.delays.insert("/slow.jpg", 400ms);
        PictureView view(fixture.loader);
        // No fade-in, so the colour check below sees the final picture.
        view.setFadeInDuration(0);
        view.resize(100, 100);
        view.setUrl(fixture.url(u"/slow.jpg"_s));
        view.show();
        // Waiting for the first request makes sure the slow load is in flight before the address
        // changes.
        QTRY_COMPARE(fixture.server.requests().size(), 1);
        view.setUrl(fixture.url(u"/fast.jpg"_s));
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), PictureView::State::Loaded, 10000);
        // The slow answer arrives and lands in the cache, not in the view.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.loader->cached(fixture.url(u"/slow.jpg"_s),
                                                        QSize(100, 100) * view.devicePixelRatioF(),
                                                        PictureFit::Cover) ||
                                     fixture.loader->loadsInFlight() == 0,
                                 10000);
        QTest::qWait(50);
        // The view must still show blue after the slow answer, and its URL must be unchanged.
        QVERIFY(near(view.grab().toImage().pixelColor(50, 50), Qt::blue));
        QCOMPARE(view.url(), fixture.url(u"/fast.jpg"_s));
    }

    void onlyTheViewsOnScreenLoad()
    {
        Fixture fixture;
        QScrollArea area;
        // The area is 150 pixels high and the 100-pixel views are stacked without gaps, so only
        // the first two are at least partly visible and exactly two requests are expected.
        area.resize(140, 150);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QList<PictureView *> views;
        for (int index = 0; index < 40; ++index) {
            auto *view = new PictureView(fixture.loader);
            view->setFixedSize(100, 100);
            view->setUrl(fixture.url(u"/t%1.jpg"_s.arg(index)));
            layout->addWidget(view);
            views << view;
        }
        area.setWidget(column);
        area.show();
        QTRY_COMPARE_WITH_TIMEOUT(views[1]->state(), PictureView::State::Loaded, 10000);
        QCOMPARE(views[0]->state(), PictureView::State::Loaded);
        QTest::qWait(100);
        QCOMPARE(fixture.server.requests().size(), 2);
        // A view far below the viewport stays Pending.
        QCOMPARE(views[10]->state(), PictureView::State::Pending);

        // At the bottom, the last views come into sight; the views in between were never visible,
        // so at most four requests are made in total.
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(views[39]->state(), PictureView::State::Loaded, 10000);
        QCOMPARE(views[20]->state(), PictureView::State::Pending);
        QVERIFY(fixture.server.requests().size() <= 4);
    }

    void aViewScrolledAwayGivesUpItsLoad()
    {
        Fixture fixture;
        QScrollArea area;
        area.resize(140, 150);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *first = new PictureView(fixture.loader);
        first->setFixedSize(100, 100);
        first->setUrl(fixture.url(u"/never.jpg"_s));
        layout->addWidget(first);
        // The 2000-pixel spacing lets scrolling move the first view fully out of sight.
        layout->addSpacing(2000);
        area.setWidget(column);
        area.show();
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), PictureView::State::Loading, 5000);
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        // Leaving the screen while loading must drop the view back to Pending.
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), PictureView::State::Pending, 5000);
    }

    void looksRight()
    {
        Fixture fixture;
        fixture.pictures.insert("/portrait.jpg", jpegBytes(QSize(600, 900), QColor(0x15, 0x65, 0xc0)));
        QWidget window;
        window.setStyleSheet(u"background: white"_s);
        auto *row = new QHBoxLayout(&window);
        row->setSpacing(12);
        const auto add = [&](const QString &path, PictureFit fit, qreal radius) {
            auto *view = new PictureView(fixture.loader);
            view->setFixedSize(120, 120);
            view->setFit(fit);
            view->setCornerRadius(radius);
            view->setFadeInDuration(0);
            view->setUrl(fixture.url(path));
            row->addWidget(view);
            return view;
        };
        // Cover scales the default 1200 × 900 picture to 160 × 120 and crops 20 pixels on each
        // side, which removes its 16-pixel white frame, so green is expected at x = 4.
        PictureView *cover = add(u"/landscape.jpg"_s, PictureFit::Cover, 8);
        PictureView *contain = add(u"/portrait.jpg"_s, PictureFit::Contain, 0);
        PictureView *loading = add(u"/never.jpg"_s, PictureFit::Cover, 8);
        PictureView *broken = add(u"/missing.jpg"_s, PictureFit::Cover, 8);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(cover->state(), PictureView::State::Loaded, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(contain->state(), PictureView::State::Loaded, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(broken->state(), PictureView::State::Broken, 10000);
        QTest::qWait(600); // the progress ring shows after a moment
        QCOMPARE(loading->state(), PictureView::State::Loading);
        const QImage shot = window.grab().toImage();
        // When the environment variable names a file, the whole window is saved there for
        // inspection.
        if (const QByteArray path = qgetenv("VELTARO_PICTURE_VIEW_SHOT"); !path.isEmpty())
            shot.save(QString::fromLocal8Bit(path));
        // Contain leaves the sides of a portrait picture to the background.
        const QImage containShot = contain->grab().toImage();
        QVERIFY(near(containShot.pixelColor(60, 60), QColor(0x15, 0x65, 0xc0)));
        QVERIFY(!near(containShot.pixelColor(3, 60), QColor(0x15, 0x65, 0xc0)));
        // Cover fills the square: the frame of the landscape picture is cropped at the sides.
        QVERIFY(near(cover->grab().toImage().pixelColor(4, 60), QColor(0x2e, 0x7d, 0x32)));
    }
};

VELTARO_TEST_MAIN(TestPictureView)
#include "test_picture_view.moc"
