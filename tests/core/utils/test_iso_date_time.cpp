/*
 * Checks IsoDateTime. Parsing accepts extended and basic ISO 8601 forms, turns any offset into
 * UTC, and leaves text without a zone as local time. tryParse gives an empty result where parse
 * throws FormatException. toText writes milliseconds and adds Z only for UTC.
 */
#include "core/utils/format_exception.h"
#include "core/utils/iso_date_time.h"
#include "support/isolated_user_folders.h"

#include <QTest>

class TestIsoDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Checked separately because QDateTime equality compares instants, not the time spec.
        QTest::addColumn<bool>("utc");
        const QDate day(2024, 3, 1);
        QTest::newRow("zulu") << "2024-03-01T10:00:00Z" << QDateTime(day, QTime(10, 0), Qt::UTC) << true;
        QTest::newRow("no zone is local")
            << "2024-03-01T10:00:00" << QDateTime(day, QTime(10, 0), Qt::LocalTime) << false;
        // 12:30 at +02:30 is 10:00 UTC.
        QTest::newRow("offset to utc")
            << "2024-03-01T12:30:00+02:30" << QDateTime(day, QTime(10, 0), Qt::UTC) << true;
        // 05:00 at -05:00 is 10:00 UTC; the offset is written without a colon.
        QTest::newRow("negative offset, compact")
            << "2024-03-01T05:00:00-0500" << QDateTime(day, QTime(10, 0), Qt::UTC) << true;
        // .123456 keeps 123 milliseconds; the last three digits are dropped.
        QTest::newRow("microseconds kept to the millisecond")
            << "2024-03-01T10:00:00.123456Z" << QDateTime(day, QTime(10, 0, 0, 123), Qt::UTC) << true;
        QTest::newRow("blank separator, minutes only")
            << "2024-03-01 10:00" << QDateTime(day, QTime(10, 0), Qt::LocalTime) << false;
        QTest::newRow("date only") << "2024-03-01" << QDateTime(day, QTime(0, 0), Qt::LocalTime) << false;
        QTest::newRow("basic format") << "20240301T100000Z" << QDateTime(day, QTime(10, 0), Qt::UTC) << true;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(bool, utc);
        const QDateTime parsed = IsoDateTime::parse(text);
        QCOMPARE(parsed, expected);
        QCOMPARE(parsed.timeSpec() == Qt::UTC, utc);
    }

    void malformedTextsFail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "hier";
        // February 2024 has 29 days, so the 30th must fail rather than roll over into March.
        QTest::newRow("no such day") << "2024-02-30T10:00:00Z";
        QTest::newRow("no such hour") << "2024-03-01T25:00:00";
        QTest::newRow("trailing text") << "2024-03-01T10:00:00Z oops";
        // Day, month and year with slashes is not an ISO form.
        QTest::newRow("french order") << "01/03/2024";
    }
    void malformedTextsFail()
    {
        QFETCH(QString, text);
        // tryParse's result converts to false on failure.
        QVERIFY(!IsoDateTime::tryParse(text));
        QVERIFY_THROWS_EXCEPTION(FormatException, IsoDateTime::parse(text));
    }

    void textFormMarksUtc()
    {
        const QDate day(2024, 3, 1);
        QCOMPARE(IsoDateTime::toText(QDateTime(day, QTime(10, 0, 0, 5), Qt::UTC)),
                 "2024-03-01T10:00:00.005Z");
        // Local time is written without any zone marker.
        QCOMPARE(IsoDateTime::toText(QDateTime(day, QTime(10, 0), Qt::LocalTime)), "2024-03-01T10:00:00.000");
    }
};

VELTARO_TEST_MAIN(TestIsoDateTime)
#include "test_iso_date_time.moc"
