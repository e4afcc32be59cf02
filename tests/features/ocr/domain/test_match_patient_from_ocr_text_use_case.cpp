/*
 * Table-driven checks of MatchPatientFromOcrTextUseCase::executeWithPatients: each row gives the
 * recognised text, the patient list and the id expected, an empty id meaning no match. Rows cover
 * word order and case, civility, counters and dates on the line, accents, several candidates, and
 * empty or blank text and lists.
 */
#include "features/ocr/domain/usecases/match_patient_from_ocr_text_use_case.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Every patient gets the same creation time, since no row depends on it.
PatientEntity patient(const QString &id, const QString &firstName, const QString &lastName)
{
    return PatientEntity(id, firstName, lastName, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
}

// The one-patient list most rows reuse.
const QList<PatientEntity> jeanDupont{patient(u"jd"_s, u"Jean"_s, u"Dupont"_s)};
} // namespace

class TestMatchPatientFromOcrTextUseCase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<PatientEntity>>("patients");
        QTest::addColumn<QString>("expectedId");
        // Adds one row with its four columns in order.
        const auto row = [](const char *name, const QString &text, const QList<PatientEntity> &patients,
                            const QString &expectedId) {
            QTest::newRow(name) << text << patients << expectedId;
        };
        row("first name then family name", u"jean dupont"_s, jeanDupont, u"jd"_s);
        row("capitals, civility and counter", u"Mme DUPONT Jean (12)"_s, jeanDupont, u"jd"_s);
        row("two lines", u"Dupont\nJean"_s, jeanDupont, u"jd"_s);
        row("a date on the line", u"Dupont Jean 12/03/2024"_s, jeanDupont, u"jd"_s);
        row("extra words in the hint", u"dupont jean marie"_s, jeanDupont, u"jd"_s);
        row("names swapped in the record", u"jean dupont"_s, {patient(u"dj"_s, u"Dupont"_s, u"Jean"_s)},
            u"dj"_s);
        // Both patients carry the family name, and the first in the list is the one returned.
        row("family name alone: list order decides", u"dupont"_s,
            {patient(u"md"_s, u"Marie"_s, u"Dupont"_s), patient(u"jd"_s, u"Jean"_s, u"Dupont"_s)}, u"md"_s);
        row("hint words reversed inside a name", u"Pierre Jean"_s,
            {patient(u"jpd"_s, u"Jean Pierre"_s, u"Dupont"_s)}, u"jpd"_s);
        row("same accents", u"HÉLÈNE MARTIN"_s, {patient(u"hm"_s, u"Hélène"_s, u"Martin"_s)}, u"hm"_s);
        // Case differs freely, but an unaccented hint does not find an accented name.
        row("accents are not folded", u"helene martin"_s, {patient(u"hm"_s, u"Hélène"_s, u"Martin"_s)},
            QString());
        // Only one word of the hint is among this patient's names, and that is not a match.
        row("another patient", u"martin dupont"_s, jeanDupont, QString());
        row("empty text", QString(), jeanDupont, QString());
        row("blank text", u" \n\t"_s, jeanDupont, QString());
        row("no patients", u"jean dupont"_s, {}, QString());
        // Both clean to nothing, which every name would contain.
        row("civility alone", u"M."_s, jeanDupont, QString());
        row("counter alone", u"(12)"_s, jeanDupont, QString());
        // A patient saved without a name has no word to be found by.
        row("a nameless patient first", u"jean dupont"_s,
            {patient(u"blank"_s, u" "_s, QString()), patient(u"jd"_s, u"Jean"_s, u"Dupont"_s)}, u"jd"_s);
    }
    void match()
    {
        QFETCH(QString, text);
        QFETCH(QList<PatientEntity>, patients);
        QFETCH(QString, expectedId);
        const std::optional<PatientEntity> found =
            MatchPatientFromOcrTextUseCase().executeWithPatients(text, patients);
        // Compared by id, with no match mapped to an empty id.
        QCOMPARE(found ? found->id() : QString(), expectedId);
    }
};

QTEST_GUILESS_MAIN(TestMatchPatientFromOcrTextUseCase)
#include "test_match_patient_from_ocr_text_use_case.moc"
