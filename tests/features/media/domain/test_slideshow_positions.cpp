/*
 * Table-driven QTest cases for SlideshowPositions, the index arithmetic of a slideshow that shows
 * pending items (the rows call them camera pictures) ahead of the media list. Each _data slot
 * fills rows, and its partner slot fetches the columns by name, calls one SlideshowPositions
 * function and compares the result. Positions that can be absent come back as std::optional and
 * pass through orNone, so a table writes -1 for none. Media lists are built from space-separated
 * ids by medias, so each row's strings read as the list order.
 */
#include "features/media/domain/utils/slideshow_positions.h"
#include "support/isolated_user_folders.h"

#include <QTest>

#include <optional>

namespace {

// Media named by their ids, in list order: "a b c".
QList<MediaEntity> medias(const QString &ids)
{
    QList<MediaEntity> list;
    // SkipEmptyParts makes an empty string an empty list, and extra spaces add no blank ids; every
    // media gets the same timestamp, type and size, so only the id and its order differ.
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list << MediaEntity(id, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QStringLiteral("image/jpeg"), 10);
    return list;
}

// -1 stands for "none" in the tables.
int orNone(const std::optional<int> &index)
{
    // No row expects a real index below 0, so -1 cannot be confused with a position.
    return index.value_or(-1);
}

} // namespace

// Five pairs of _data and test slots, one pair for each SlideshowPositions function.
class TestSlideshowPositions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currentMedia_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("mediaCount");
        QTest::addColumn<int>("media");
        // Pending items come first, so slideshow index 2 with 2 pending lands on media 0 (2 - 2);
        // index 1 in the next row is still inside the pending range and gives none.
        QTest::newRow("first media after two pending") << 2 << 2 << 5 << 0;
        QTest::newRow("a pending item") << 1 << 2 << 5 << -1;
        QTest::newRow("no pending") << 3 << 0 << 5 << 3;
        // 9 - 1 = 8 is past the 5 media, and the row expects a clamp to the last media, 4.
        QTest::newRow("past the end is the last") << 9 << 1 << 5 << 4;
        QTest::newRow("empty list") << 0 << 0 << 0 << -1;
    }
    void currentMedia()
    {
        QFETCH(int, index);
        QFETCH(int, pending);
        QFETCH(int, mediaCount);
        QFETCH(int, media);
        QCOMPARE(orNone(SlideshowPositions::mediaIndexAt(index, pending, mediaCount)), media);
    }

    void stepsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("next");
        // stepped returns a plain int: it is clamped to 0..count-1 at both ends, and with count 0
        // the rows expect 0, not none.
        QTest::newRow("left") << 3 << -1 << 7 << 2;
        QTest::newRow("left at the first") << 0 << -1 << 7 << 0;
        QTest::newRow("right") << 3 << 1 << 7 << 4;
        QTest::newRow("right at the last") << 6 << 1 << 7 << 6;
        QTest::newRow("nothing to show") << 0 << 1 << 0 << 0;
    }
    void stepsStopAtTheEnds()
    {
        QFETCH(int, index);
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(int, next);
        QCOMPARE(SlideshowPositions::stepped(index, step, count), next);
    }

    void afterAnotherWorkstationsUpload_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("updated");
        QTest::addColumn<QString>("newId");
        QTest::addColumn<int>("next");
        // The rows expect pending plus the new id's place in the updated list: n at 0 with 2
        // pending gives 2; "a b n c" gives 2 + 0 = 2; "a b n" with 1 pending gives 2 + 1 = 3.
        // Being on a pending item (current 1 < pending 2) or an id missing from the list gives
        // none.
        QTest::newRow("sorted first, two pending, on position 3") << 3 << 2 << "n a b c d e"
                                                                  << "n" << 2;
        QTest::newRow("sorted in the middle") << 0 << 0 << "a b n c"
                                              << "n" << 2;
        QTest::newRow("sorted last") << 1 << 1 << "a b n"
                                     << "n" << 3;
        QTest::newRow("the user watches a camera picture") << 1 << 2 << "n a b"
                                                           << "n" << -1;
        QTest::newRow("not in the list") << 2 << 0 << "a b c"
                                         << "n" << -1;
    }
    void afterAnotherWorkstationsUpload()
    {
        QFETCH(int, current);
        QFETCH(int, pending);
        QFETCH(QString, updated);
        QFETCH(QString, newId);
        QFETCH(int, next);
        QCOMPARE(orNone(SlideshowPositions::afterUpload(current, pending, medias(updated), newId)), next);
    }

    void afterAnotherWorkstationsDeletion_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("next");
        // Current 3 with 1 pending is media 2; deleting media 0 before it shifts it to media 1,
        // slideshow position 2.
        QTest::newRow("before the current one") << 3 << 1 << 0 << 4 << 2;
        QTest::newRow("after the current one") << 1 << 1 << 2 << 4 << 1;
        QTest::newRow("the current one, the next takes its place") << 2 << 1 << 1 << 4 << 2;
        // Current 5 is media 4, the last; once it is deleted the new last media 3 sits at position
        // 1 + 3 = 4.
        QTest::newRow("the current one, the last") << 5 << 1 << 4 << 4 << 4;
        QTest::newRow("the only media with nothing pending") << 0 << 0 << 0 << 0 << -1;
        // With no media left but 2 pending, the row expects the last pending item, position 1.
        QTest::newRow("the only media, camera pictures remain") << 2 << 2 << 0 << 0 << 1;
        QTest::newRow("the last of two, on it") << 1 << 0 << 1 << 1 << 0;
        // Current 0 is below pending 2, so the user is on a pending item and the position stays 0.
        QTest::newRow("while on a camera picture") << 0 << 2 << 3 << 4 << 0;
    }
    void afterAnotherWorkstationsDeletion()
    {
        QFETCH(int, current);
        QFETCH(int, pending);
        QFETCH(int, deleted);
        QFETCH(int, remaining);
        QFETCH(int, next);
        QCOMPARE(orNone(SlideshowPositions::afterDeletion(current, pending, deleted, remaining)), next);
    }

    void afterItsOwnDeletion_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("next");
        QTest::newRow("in the middle: the next one") << 2 << 0 << 4 << 2;
        // Deleting the last of five leaves 4, and the new last is position 3; with 1 pending and 2
        // remaining the last is 1 + 2 - 1 = 2.
        QTest::newRow("the last: the new last") << 4 << 0 << 4 << 3;
        QTest::newRow("the last, after pending") << 3 << 1 << 2 << 2;
        QTest::newRow("the only one") << 0 << 0 << 0 << -1;
        QTest::newRow("the only one, camera pictures remain") << 2 << 2 << 0 << 1;
    }
    void afterItsOwnDeletion()
    {
        QFETCH(int, current);
        QFETCH(int, pending);
        QFETCH(int, remaining);
        QFETCH(int, next);
        QCOMPARE(orNone(SlideshowPositions::afterOwnDeletion(current, pending, remaining)), next);
    }

    void afterTheListChanged_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pendingBefore");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("pendingAfter");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("next");
        // A pending count that grows moves the rows to position 0, whatever was shown before.
        QTest::newRow("a third camera picture") << 4 << 2 << "a b c" << 3 << "a b c" << 0;
        QTest::newRow("a camera picture while on a media") << 1 << 0 << "a b" << 1 << "a b" << 0;
        // Current 3 with 1 pending was media c; the added n is at list index 1, so the rows expect
        // 1 + 1 = 2, the new media.
        QTest::newRow("a new media while on a media") << 3 << 1 << "a b c" << 1 << "a n b c" << 2;
        QTest::newRow("the first new one of several") << 0 << 0 << "a b" << 0 << "n a m b" << 0;
        // Current 0 is below pending 1, so a new media while on a pending item gives none.
        QTest::newRow("a new media while on a camera picture") << 0 << 1 << "a b" << 1 << "n a b" << -1;
        QTest::newRow("a camera picture became a media") << 2 << 1 << "a b" << 0 << "n a b" << 0;
        // Current 3 with 2 pending was media a; afterwards a is at index 1 with 1 pending, so the
        // row expects 1 + 1 = 2 and the view stays on a.
        QTest::newRow("a camera picture left, the media stays") << 3 << 2 << "n a b" << 1 << "n a b" << 2;
        QTest::newRow("a camera picture left while on one") << 1 << 2 << "a" << 1 << "a" << -1;
        // A removed media and an unchanged list both expect none, leaving the position to the
        // caller.
        QTest::newRow("a media left") << 1 << 0 << "a b c" << 0 << "a c" << -1;
        QTest::newRow("the same list again") << 1 << 0 << "a b" << 0 << "a b" << -1;
    }
    void afterTheListChanged()
    {
        QFETCH(int, current);
        QFETCH(int, pendingBefore);
        QFETCH(QString, before);
        QFETCH(int, pendingAfter);
        QFETCH(QString, after);
        QFETCH(int, next);
        QCOMPARE(orNone(SlideshowPositions::afterListChange(current, pendingBefore, medias(before),
                                                            pendingAfter, medias(after))),
                 next);
    }
};

VELTARO_TEST_MAIN(TestSlideshowPositions)
#include "test_slideshow_positions.moc"
