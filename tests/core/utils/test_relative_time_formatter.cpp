/*
 * Checks the French wording that RelativeTimeFormatter::format produces across a range of elapsed
 * times. Each data row gives a number of seconds before a fixed reference time and the exact
 * phrase expected, and the test function runs once per row.
 */
#include "core/utils/relative_time_formatter.h"
#include "support/isolated_user_folders.h"

class TestRelativeTimeFormatter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frenchWording_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("just now") << qint64(10) << QStringLiteral("il y a moins d'une minute");
        // 44 seconds sits just below the point where the wording moves to "about a minute", so it
        // must still read as under a minute.
        QTest::newRow("44.9 s is still under a minute")
            << qint64(44) << QStringLiteral("il y a moins d'une minute");
        QTest::newRow("a minute") << qint64(60) << QStringLiteral("il y a environ une minute");
        QTest::newRow("minutes") << qint64(3 * 60) << QStringLiteral("il y a environ 3 minutes");
        // 150 seconds is 2.5 minutes, and the expected "3 minutes" shows that a half rounds up.
        QTest::newRow("2.5 minutes round away from zero")
            << qint64(150) << QStringLiteral("il y a environ 3 minutes");
        QTest::newRow("an hour") << qint64(60 * 60) << QStringLiteral("il y a environ une heure");
        // Several hours are expected without the "environ" qualifier, unlike a single hour.
        QTest::newRow("hours") << qint64(3 * 3600) << QStringLiteral("il y a 3 heures");
        QTest::newRow("a day") << qint64(30 * 3600) << QStringLiteral("il y a environ un jour");
        QTest::newRow("days") << qint64(4 * 86400) << QStringLiteral("il y a environ 4 jours");
        QTest::newRow("a month") << qint64(40 * 86400) << QStringLiteral("il y a environ un mois");
        QTest::newRow("months") << qint64(90 * 86400) << QStringLiteral("il y a environ 3 mois");
        QTest::newRow("a year") << qint64(400 * 86400) << QStringLiteral("il y a un an");
        QTest::newRow("years") << qint64(800 * 86400) << QStringLiteral("il y a 2 ans");
        // Negative seconds put the timestamp five minutes after the reference time. It is expected
        // to read as under a minute rather than as a future phrase.
        QTest::newRow("a moment ahead of this clock")
            << qint64(-5 * 60) << QStringLiteral("il y a moins d'une minute");
    }

    void frenchWording()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // A fixed reference time keeps results independent of the real clock, and each timestamp
        // is this time minus secondsAgo.
        const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
        QCOMPARE(RelativeTimeFormatter::format(now.addSecs(-secondsAgo), now, QStringLiteral("fr")),
                 expected);
    }
};

VELTARO_TEST_MAIN(TestRelativeTimeFormatter)
#include "test_relative_time_formatter.moc"
