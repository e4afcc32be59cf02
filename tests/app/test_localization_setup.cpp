/*
 * Checks that LocalizationSetup::apply makes the default QLocale fr_FR and that dates format with
 * French day and month names. It also checks that RelativeTimeFormatter writes French relative
 * times and that Qt's standard dialog buttons come out translated.
 */
#include "app/localization_setup.h"
#include "core/utils/relative_time_formatter.h"
#include "support/isolated_user_folders.h"

#include <QDialogButtonBox>
#include <QPushButton>

class TestLocalizationSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everythingSpeaksFrenchOfFrance()
    {
        // Set to a non-French value first, so the French relative time below must come from apply
        // rather than from an earlier default.
        RelativeTimeFormatter::setDefaultLocale(QStringLiteral("none"));
        LocalizationSetup::apply(*QCoreApplication::instance());

        QCOMPARE(QLocale().name(), QStringLiteral("fr_FR"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QStringLiteral("dddd d MMMM yyyy")),
                 QStringLiteral("mardi 15 décembre 2026"));
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(RelativeTimeFormatter::format(now.addSecs(-3 * 3600), now),
                 QStringLiteral("il y a 3 heures"));

        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        // The ampersand is stripped because a translated button text may carry a mnemonic marker.
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Annuler"));
    }
};

VELTARO_TEST_MAIN(TestLocalizationSetup)
#include "test_localization_setup.moc"
