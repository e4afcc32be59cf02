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
        QTest::newRow("a minute") << qint64(60) << QStringLiteral("il y a une minute");
        QTest::newRow("minutes") << qint64(5 * 60) << QStringLiteral("il y a 5 minutes");
        QTest::newRow("an hour") << qint64(60 * 60) << QStringLiteral("il y a une heure");
        QTest::newRow("hours") << qint64(3 * 3600) << QStringLiteral("il y a 3 heures");
        QTest::newRow("a day") << qint64(30 * 3600) << QStringLiteral("il y a un jour");
        QTest::newRow("days") << qint64(4 * 86400) << QStringLiteral("il y a 4 jours");
        QTest::newRow("months") << qint64(90 * 86400) << QStringLiteral("il y a 3 mois");
        QTest::newRow("years") << qint64(800 * 86400) << QStringLiteral("il y a 2 ans");
        QTest::newRow("from now") << qint64(-5 * 60) << QStringLiteral("d'ici 5 minutes");
    }

    void frenchWording()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
        QCOMPARE(RelativeTimeFormatter::format(now.addSecs(-secondsAgo), now, QStringLiteral("fr")),
                 expected);
    }
};

VELTARO_TEST_MAIN(TestRelativeTimeFormatter)
#include "test_relative_time_formatter.moc"
