/*
 * Checks how MediaGridView paints tiles whose thumbnails are still loading, and when it keeps
 * repainting by itself. Each test builds a Fixture: a PictureLoader over a temporary folder, and a
 * loopback HTTP server that serves one single-colour 400×300 JPEG for every path but those under
 * /held/, which it never answers. The grid gets the loader and a function turning a media id into
 * a server address, then its content as day groups with a second, per-day argument. The tests read
 * fade progress, loading and animation state, and sample pixels of the grabbed viewport.
 */
#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_loader.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/utils/app_exception.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_http_server.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QColor pictureColor(0x2e, 0x7d, 0x32);

QByteArray jpegBytes()
{
    QImage image(QSize(400, 300), QImage::Format_RGB32);
    image.fill(pictureColor);
    return jpegOf(image);
}

bool near(QColor actual, QColor expected)
{
    // The tolerance of 12 absorbs the colour shifts of JPEG compression and scaling.
    return nearColour(actual, expected, 12);
}

// Thumbnails from a loopback server that answers every address at once but those under /held/,
// which it never answers: their tiles stay loading for the whole test.
struct Fixture
{
    Fixture()
    {
        // The loader is given the fixture's temporary folder, which is removed with the fixture.
        loader = loopbackPictureLoader(folder.path(), HttpTimeouts{2s, 60s, 60s});
        server.setResponder([](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Answer answer;
            // Held requests still get headers and a body, but NeverAnswer leaves them pending, so
            // their tiles never stop loading.
            if (request.target.startsWith("/held/"))
                answer.behaviour = LoopbackHttpServer::Answer::Behaviour::NeverAnswer;
            answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/jpeg"));
            answer.body = jpegBytes();
            return answer;
        });
    }

    MediaGridView::UrlOf thumbnailUrl() const
    {
        // Captures this, so the function is valid only while the Fixture lives; the id
        // "held/b.jpg" becomes the server address "/held/b.jpg".
        return [this](const MediaEntity &media) { return server.url(u"/"_s + media.id()).toString(); };
    }

    QTemporaryDir folder;
    LoopbackHttpServer server;
    std::shared_ptr<PictureLoader> loader;
};

MediaEntity media(const QString &id)
{
    // Every media shares one capture time, so all of them fall into the single group built by day.
    return MediaEntity(id, QDateTime(QDate(2024, 2, 5), QTime(10, 30)), u"image/jpeg"_s, 1000);
}

MediaGroupModel day(const QList<MediaEntity> &medias)
{
    return MediaGroupModel{QDate(2024, 2, 5).startOfDay(), medias};
}

} // namespace

class TestMediaGridView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadingTilesShowARingThenTheirPictureFadesIn()
    {
        Fixture fixture;
        const MediaEntity arrived = media(u"photos/a.jpg"_s);
        const MediaEntity held = media(u"held/b.jpg"_s);
        MediaGridView grid(fixture.loader, fixture.thumbnailUrl());
        grid.resize(640, 420);
        grid.setContent({day({arrived, held, media(u"photos/c.jpg"_s), media(u"held/d.jpg"_s)})},
                        {{QDate(2024, 2, 5), 1}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // QTRY because the picture downloads and fades in asynchronously; 1.0 means fully faded
        // in.
        QTRY_COMPARE(grid.fadeProgress(arrived.id()), 1.0);
        QVERIFY(!grid.isLoading(arrived.id()));
        QVERIFY(grid.isLoading(held.id()));
        QCOMPARE(grid.fadeProgress(held.id()), 0.0);
        // The held tile's turning ring keeps the grid animating.
        QVERIFY(grid.isAnimating());
        // The held tile: grey, with the ring's track darker at the left of its centre.
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect heldTile = grid.tileRect(held.id());
        QVERIFY(near(shot.pixelColor(heldTile.topLeft() + QPoint(10, 10)), AppThemeData::placeholderColor()));
        const QColor ring = shot.pixelColor(heldTile.center() - QPoint(9, 0));
        // The sampled pixel must be at least 8 lightness steps darker than the placeholder grey.
        QVERIFY(ring.lightness() < AppThemeData::placeholderColor().lightness() - 8);
        QVERIFY(near(shot.pixelColor(grid.tileRect(arrived.id()).topLeft() + QPoint(10, 10)), pictureColor));
        DemoScreen::screenshot(&grid, u"media_grid_loading"_s);

        // Once no tile on screen waits, the view no longer repaints by itself.
        grid.setContent({day({arrived})}, {});
        // Taking the held tile out of the content ends its loading at once; the animation stops
        // shortly after.
        QVERIFY(!grid.isLoading(held.id()));
        QTRY_VERIFY(!grid.isAnimating());
    }

    void pendingTilesAnimateOnlyWhileShown()
    {
        Fixture fixture;
        const MediaEntity arrived = media(u"photos/a.jpg"_s);
        MediaGridView grid(fixture.loader, fixture.thumbnailUrl());
        grid.resize(640, 420);
        grid.setContent({day({arrived})}, {{QDate(2024, 2, 5), 2}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_COMPARE(grid.fadeProgress(arrived.id()), 1.0);
        // The camera's pictures are still on their way: their rings turn.
        QVERIFY(grid.isAnimating());

        // Hidden, the grid stops animating at once, and it resumes once shown again.
        grid.hide();
        QVERIFY(!grid.isAnimating());
        grid.show();
        QTRY_VERIFY(grid.isAnimating());

        // With only the arrived picture and an empty second argument nothing is pending, so the
        // animation stops.
        grid.setContent({day({arrived})}, {});
        QTRY_VERIFY(!grid.isAnimating());
    }
};

VELTARO_TEST_MAIN(TestMediaGridView)
#include "test_media_grid_view.moc"
