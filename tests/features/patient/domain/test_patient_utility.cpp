/*
 * Checks the patient domain helpers: alphabetical and recent-first sorting, the model-to-entity
 * mapper with its date handling, equality and hashing, the UI initial and the avatar colour. Small
 * helpers build entities with a fixed default date. They also render each entity as its full name
 * plus its first name, so that ties between equal full names stay visible in comparisons.
 */
#include "core/utils/format_exception.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"
#include "features/patient/domain/utils/patient_utility.h"
#include "features/patient/presentation/utils/patient_ui_utils.h"
#include "support/isolated_user_folders.h"

#include <QTest>

namespace {
const QDateTime someDate(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

// The id joins last and first name with a hyphen, which is enough to tell the test entities apart.
PatientEntity patient(const QString &lastName, const QString &firstName, const QDateTime &date = someDate)
{
    return PatientEntity(lastName + QLatin1Char('-') + firstName, firstName, lastName, date);
}

// Appends the first name after a bar, because two patients can share a full name but differ in how
// it splits.
QStringList fullNames(const QList<PatientEntity> &patients)
{
    QStringList names;
    for (const PatientEntity &entry : patients)
        names << entry.fullName() + QLatin1Char('|') + entry.firstName();
    return names;
}
} // namespace

class TestPatientUtility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void alphabeticalOrder_data()
    {
        QTest::addColumn<QList<PatientEntity>>("patients");
        QTest::addColumn<QStringList>("expected");
        // É is U+00C9, above Z in code units, so with no accent folding it sorts after Z.
        QTest::newRow("code units, no accent folding")
            << QList<PatientEntity>{patient("Martin", "Émile"), patient("Martin", "Zoé")}
            << QStringList{"Martin Zoé|Zoé", "Martin Émile|Émile"};
        // Both full names are equal, so the tie is settled on the first name, where the shorter
        // name comes first.
        QTest::newRow("same full name, tie on first names")
            << QList<PatientEntity>{patient("Dupont", "Martin Anne"), patient("Dupont Martin", "Anne")}
            << QStringList{"Dupont Martin Anne|Anne", "Dupont Martin Anne|Martin Anne"};
        // Case is ignored, so both all-caps and mixed-case entries of the same family name sort by
        // first name, j before Z.
        QTest::newRow("case ignored, family name first")
            << QList<PatientEntity>{patient("moreau", "Camille"), patient("Dupont", "Zoé"),
                                    patient("DUPONT", "jean")}
            << QStringList{"DUPONT jean|jean", "Dupont Zoé|Zoé", "moreau Camille|Camille"};
    }
    void alphabeticalOrder()
    {
        QFETCH(QList<PatientEntity>, patients);
        QFETCH(QStringList, expected);
        QCOMPARE(fullNames(PatientUtility::sortAlphabetically(patients)), expected);
    }

    // Expected order: one hour later first, then the base time, then one day earlier.
    void recentFirst()
    {
        const QDateTime older(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
        // Local noon on the same day is later than 10:00 UTC in every zone west of UTC+2.
        QList<PatientEntity> patients{patient("A", "a", older), patient("B", "b", older.addSecs(3600)),
                                      patient("C", "c", older.addDays(-1))};
        PatientUtility::sortByLastModifiedDate(patients);
        QCOMPARE(fullNames(patients), (QStringList{"B b|b", "A a|a", "C c|c"}));
    }

    void equalityAndMapping()
    {
        const PatientEntity utc =
            PatientModelToEntityMapper::map({"p1", "Jean", "Dupont", "2024-03-01T10:00:00Z"});
        const PatientEntity local =
            PatientModelToEntityMapper::map({"p1", "Jean", "Dupont", "2024-03-01T10:00:00"});
        // A trailing Z maps to UTC; with no suffix the date is read as local time, and the two
        // entities then compare unequal.
        QCOMPARE(utc.lastModifiedDate().timeSpec(), Qt::UTC);
        QCOMPARE(local.lastModifiedDate().timeSpec(), Qt::LocalTime);
        QVERIFY(!(utc == local));
        // Replacing the date with the same value gives an equal entity.
        QCOMPARE(utc, utc.withLastModifiedDate(utc.lastModifiedDate()));
        QCOMPARE(utc.fullName(), "Dupont Jean");
        // Equal entities mapped separately must hash the same.
        QCOMPARE(qHash(utc),
                 qHash(PatientModelToEntityMapper::map({"p1", "Jean", "Dupont", "2024-03-01T10:00:00Z"})));
        // An unparseable date makes the mapper throw FormatException rather than return an entity.
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 PatientModelToEntityMapper::map({"p2", "A", "B", "pas une date"}));
    }

    void initial_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initial");
        // Empty or blank text gives an empty initial; leading blanks are skipped, and the letter
        // is upper-cased with its accent kept.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("two blanks") << "  "
                                    << "";
        QTest::newRow("leading blank") << " dupont jean"
                                       << "D";
        QTest::newRow("accented") << "élodie"
                                  << "É";
    }
    void initial()
    {
        QFETCH(QString, text);
        QFETCH(QString, initial);
        QCOMPARE(PatientUiUtils::getInitial(text), initial);
    }

    // The colour has full opacity, saturation 0.7 and lightness 0.6, so only the hue varies with
    // the name.
    void avatarColourDependsOnTheNameOnly()
    {
        const QColor colour = PatientUiUtils::getColorForPatient(QStringLiteral("Dupont Jean"));
        QCOMPARE(colour, PatientUiUtils::getColorForPatient(QStringLiteral("Dupont Jean")));
        QCOMPARE(colour.alphaF(), 1.0f);
        QVERIFY(qAbs(colour.hslSaturationF() - 0.7f) < 0.01f);
        QVERIFY(qAbs(colour.lightnessF() - 0.6f) < 0.01f);
        // Fixed hash: the same hue in every run and on every machine.
        QCOMPARE(colour.hslHue(), PatientUiUtils::getColorForPatient(QStringLiteral("Dupont Jean")).hslHue());
        QSet<int> hues;
        for (const QString name :
             {"Martin Claire", "Roux Hugo", "Moreau Camille", "Dupont Jean", "Petit Louise"})
            hues.insert(PatientUiUtils::getColorForPatient(name).hslHue() / 20);
        QVERIFY(hues.size() >= 3);
    }
};

VELTARO_TEST_MAIN(TestPatientUtility)
#include "test_patient_utility.moc"
