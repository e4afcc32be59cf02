/*
 * Checks the comparison tray: it keeps up to six pictures in the order they were added, refuses
 * duplicates and a seventh picture, and emits changed only when its content changes. The second
 * test checks that the tray held by a StateScope provider is empty again once the scope discards
 * its session.
 */
#include "core/state/state_scope.h"
#include "features/media/application/providers/media_comparison_notifier.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Pictures with the same number are equal entities, while different numbers differ in id, minute
// and size.
MediaEntity picture(int number)
{
    return MediaEntity(QStringLiteral("IMG_%1.jpg").arg(number),
                       QDateTime(QDate(2024, 3, 1), QTime(9, number)), QStringLiteral("image/jpeg"),
                       1000 + number);
}

QList<MediaEntity> pictures(int count)
{
    QList<MediaEntity> list;
    for (int number = 1; number <= count; ++number)
        list.append(picture(number));
    return list;
}

} // namespace

class TestMediaComparisonNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsOrderWithoutDuplicatesUpToSix()
    {
        MediaComparisonNotifier tray;
        const QSignalSpy changes(&tray, &StateHolder::changed);
        for (const MediaEntity &media : pictures(7))
            tray.add(media);
        tray.add(picture(2)); // already there
        // The seventh picture was refused, so only pictures 1 to 6 remain, in the order they were
        // added.
        QCOMPARE(tray.entries(), pictures(6));
        QVERIFY(tray.isFull());
        QCOMPARE(changes.size(), 6); // the refused seventh and the duplicate change nothing

        tray.remove(picture(3));
        QCOMPARE(tray.entries(),
                 (QList<MediaEntity>{picture(1), picture(2), picture(4), picture(5), picture(6)}));
        // Picture 2 is refused again even though there is room, so the size stays 5.
        tray.add(picture(2));
        QCOMPARE(tray.size(), 5);
        tray.add(picture(7)); // room again: appended at the end
        QCOMPARE(tray.entries().last(), picture(7));
        // clear empties the tray whatever it held.
        tray.clear();
        QVERIFY(tray.entries().isEmpty());
    }

    void emptyAfterLogout()
    {
        StateScope scope;
        scope.read(mediaComparisonProvider())->add(picture(1));
        QCOMPARE(scope.read(mediaComparisonProvider())->size(), 1);
        // The same provider read after discardSession gives an empty tray.
        scope.discardSession();
        QVERIFY(scope.read(mediaComparisonProvider())->entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMediaComparisonNotifier)
#include "test_media_comparison_notifier.moc"
