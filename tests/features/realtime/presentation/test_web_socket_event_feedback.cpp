/*
 * Checks WebSocketEventFeedback on its own, without a server or channel: notices are shown on a
 * ToastHost under a navigator that is made the root, and both the per-second limit and the drawing
 * of the symbol icons are checked directly.
 */
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/information_toast.h"
#include "core/presentation/widgets/toast_host.h"
#include "features/realtime/presentation/web_socket_event_feedback.h"
#include "support/isolated_user_folders.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWebSocketEventFeedback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A burst of changes elsewhere shows its first notices; the next second has room again.
    void aBurstShowsOnlyTheFirstNoticesOfTheSecond()
    {
        Navigator navigator;
        Navigator::setRoot(&navigator);
        auto *host = new ToastHost(&navigator);
        navigator.resize(1280, 720);
        navigator.push(new QLabel(u"Accueil"_s));
        static_cast<QWidget &>(navigator).show();

        WebSocketEventFeedback feedback;
        const auto notice = [&](int i) {
            feedback.showNotice({u"Patient %1"_s.arg(i), u"Patient créé"_s,
                                 IWebSocketEventFeedback::Symbol::patientAdded, std::nullopt});
        };
        for (int i = 1; i <= 8; ++i)
            notice(i);
        // Eight notices in one burst exceed the limit, so the host holds exactly
        // maxNoticesPerSecond toasts.
        QCOMPARE(host->toasts().size(), WebSocketEventFeedback::maxNoticesPerSecond);
        // Just over one second, so a new window has begun and the ninth notice is shown as the
        // last toast.
        QTest::qWait(1050);
        notice(9);
        const auto *last = qobject_cast<InformationToast *>(host->toasts().last());
        QVERIFY(last);
        QVERIFY(last->accessibleName().startsWith(u"Patient 9"_s));
        // The root is cleared before the stack navigator is destroyed.
        Navigator::setRoot(nullptr);
    }

    void symbolsSitOnALightGreyDisc()
    {
        const QIcon icon =
            WebSocketEventFeedback::symbolIcon(IWebSocketEventFeedback::Symbol::pictureDeleted);
        const QImage drawn = icon.pixmap(48, 48).toImage();
        QCOMPARE(drawn.size(), QSize(48, 48));
        // A pixel near the top centre lies on the grey disc, while the corner outside the disc
        // stays fully transparent.
        QCOMPARE(drawn.pixelColor(24, 3), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(drawn.pixelColor(0, 0).alpha(), 0);
    }
};

VELTARO_TEST_MAIN(TestWebSocketEventFeedback)
#include "test_web_socket_event_feedback.moc"
