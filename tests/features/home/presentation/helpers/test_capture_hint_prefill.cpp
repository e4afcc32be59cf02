/*
 * Checks that CaptureHintPrefill::fromHint splits a recognised hint into a family name, the
 * remaining first names and a dialog title, with one data row per case.
 */
#include "features/home/presentation/helpers/capture_hint_prefill.h"
#include "support/isolated_user_folders.h"

#include <QTest>

// Lets QTest keep CaptureHintPrefill values in a data column and QFETCH them back.
Q_DECLARE_METATYPE(CaptureHintPrefill)

class TestCaptureHintPrefill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void prefillsFamilyNameThenFirstNames_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<CaptureHintPrefill>("expected");
        // Any run of spaces and tabs acts as one separator, and the words after the first are
        // rejoined with single spaces.
        QTest::newRow("runs of blanks")
            << QStringLiteral("  Dupont   Jean \t Marie ")
            << CaptureHintPrefill("Dupont", "Jean Marie", "Créer \"Dupont Jean Marie\" ?");
        QTest::newRow("one word") << QStringLiteral("Dupont")
                                  << CaptureHintPrefill("Dupont", "", "Créer \"Dupont\" ?");
        QTest::newRow("empty") << QString() << CaptureHintPrefill("", "", "Créer un nouveau patient ?");
        // A no-break space and a newline count as blanks, so this row gives the same empty prefill
        // as a null hint.
        QTest::newRow("blanks only") << QStringLiteral(" \u00a0\n ")
                                     << CaptureHintPrefill("", "", "Créer un nouveau patient ?");
        QTest::newRow("accents and a line break")
            << QStringLiteral("LEFÈVRE\nÉlodie")
            << CaptureHintPrefill("LEFÈVRE", "Élodie", "Créer \"LEFÈVRE Élodie\" ?");
    }

    void prefillsFamilyNameThenFirstNames()
    {
        QFETCH(QString, hint);
        QFETCH(CaptureHintPrefill, expected);
        const CaptureHintPrefill prefill = CaptureHintPrefill::fromHint(hint);
        // On failure, the message prints the prefill that was actually produced.
        QVERIFY2(prefill == expected, qPrintable(prefill.toString()));
    }
};

VELTARO_TEST_MAIN(TestCaptureHintPrefill)
#include "test_capture_hint_prefill.moc"
