/*
 * Exercises the OCR name-cleaning helpers and the patient-name hint extractor through data-driven
 * Qt tests. Each cleaner row names one of four OcrNameCleaner helpers by string. A static lookup
 * table turns that string into the helper, which is then applied to the row's text. Hint rows
 * carry optional input and output, so a missing text and a rejected hint are both written as
 * nullopt. A final test feeds an extracted hint back into an OCR result entity and checks its
 * equality and string form.
 */
#include "features/ocr/domain/entities/ocr_result_entity.h"
#include "features/ocr/domain/utils/ocr_name_cleaner.h"
#include "features/ocr/domain/utils/patient_name_hint_extractor.h"

#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
// Registers std::optional<QString> with Qt's meta-type system; addColumn<OptionalText> and QFETCH
// need this to carry the optional values.
Q_DECLARE_METATYPE(OptionalText)

namespace {
using Cleaning = std::function<QString(const QString &)>;

// The table is a function-local static, built once on the first call. A row whose function name is
// not one of the four keys would get an empty std::function from value(), and calling that throws
// std::bad_function_call.
const QHash<QString, Cleaning> &cleanings()
{
    static const QHash<QString, Cleaning> functions{
        {u"cleanHint"_s, &OcrNameCleaner::cleanHint},
        {u"stripCivilityPrefix"_s, &OcrNameCleaner::stripCivilityPrefix},
        {u"stripTrailingParenthesesNumber"_s, &OcrNameCleaner::stripTrailingParenthesesNumber},
        {u"normalizeSpaces"_s, &OcrNameCleaner::normalizeSpaces},
    };
    return functions;
}
} // namespace

class TestOcrTextCleaning : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleaner_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Wraps newRow so each case fits on one line; the name is the tag QTest prints when that
        // row fails.
        const auto row = [](const char *name, const QString &function, const QString &text,
                            const QString &expected) { QTest::newRow(name) << function << text << expected; };
        row("civility, capitals and counter", u"cleanHint"_s, u"M. DUPONT Jean (12)"_s, u"DUPONT Jean"_s);
        row("two lines join", u"cleanHint"_s, u"Mme  Martin\n  Sophie"_s, u"Martin Sophie"_s);
        // A word that only begins with the letter of a civility is kept whole, so a prefix must be
        // followed by a separator.
        row("a first name starting with M", u"cleanHint"_s, u"Marc Dupont"_s, u"Marc Dupont"_s);
        // A full stop alone counts as the separator after a civility, even with no space after it.
        row("full stop without space", u"cleanHint"_s, u"Dr.Durand"_s, u"Durand"_s);
        row("no-break space, any case", u"cleanHint"_s, u"MADAME\u00A0Leroy"_s, u"Leroy"_s);
        // When only a prefix or only a counter is present, nothing is left and the result is an
        // empty QString.
        row("civility alone", u"cleanHint"_s, u"M."_s, QString());
        row("counter alone", u"cleanHint"_s, u"(12)"_s, QString());
        // A bracketed number is removed only at the very end of the text, not in the middle.
        row("counter not at the end", u"cleanHint"_s, u"Dupont (12) Jean"_s, u"Dupont (12) Jean"_s);
        row("civility word without separator", u"stripCivilityPrefix"_s, u"Monsieur"_s, u"Monsieur"_s);
        // Only the first civility is stripped, matched in any case; a second one stays in the
        // name.
        row("only the first civility", u"stripCivilityPrefix"_s, u"mlle. Mme Anne"_s, u"Mme Anne"_s);
        // Blanks are allowed inside the parentheses, and the trailing U+2028 line separator still
        // counts as the end of the text.
        row("spaced counter, line separator", u"stripTrailingParenthesesNumber"_s, u"Dupont ( 7 )\u2028"_s,
            u"Dupont"_s);
        row("letters in brackets stay", u"stripTrailingParenthesesNumber"_s, u"Dupont (bis)"_s,
            u"Dupont (bis)"_s);
        // The Arabic-Indic digit one is a digit in Unicode, but the counter accepts only 0 to 9.
        row("only ASCII digits count", u"stripTrailingParenthesesNumber"_s, u"Dupont (\u0661)"_s,
            u"Dupont (\u0661)"_s);
        row("tabs and ideographic space", u"normalizeSpaces"_s, u"\tDupont \t\u3000Jean "_s,
            u"Dupont Jean"_s);
        // U+0085 is not treated as a blank by normalizeSpaces, although tabs and U+3000 are.
        row("NEL is no white space here", u"normalizeSpaces"_s, u"Dupont\u0085Jean"_s, u"Dupont\u0085Jean"_s);
    }
    // Resolves the named helper from the table, applies it to the row's text and compares with the
    // expected string.
    void cleaner()
    {
        QFETCH(QString, function);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(cleanings().value(function)(text), expected);
    }

    void hint_data()
    {
        QTest::addColumn<OptionalText>("text");
        QTest::addColumn<OptionalText>("expected");
        const auto row = [](const char *name, const OptionalText &text, const OptionalText &expected) {
            QTest::newRow(name) << text << expected;
        };
        row("no text", std::nullopt, std::nullopt);
        // Text made only of blanks and line breaks gives no hint, just like absent text.
        row("blank text", u"  \n \t "_s, std::nullopt);
        // The date line and the line of single letters are dropped, while the civility and the
        // trailing counter are stripped from the name line.
        row("a name among a date and noise", u"M. DUPONT Jean (1234)\n12/03/2024\nA B C"_s, u"DUPONT Jean"_s);
        // Surviving lines keep their order and are joined by a plain newline, whatever line ending
        // the input used.
        row("two name lines in order", u"Mme Martin\r\nSophie Leroy"_s, u"Martin\nSophie Leroy"_s);
        row("accents kept, hyphen splits", u"Hélène Müller-Ørsted"_s, u"Hélène Müller Ørsted"_s);
        // Digits, signs such as the multiplication and division marks, colons and tabs all act as
        // word breaks and are removed.
        row("digits, signs and tabs split", u"Patient:\tDupont3×Jean÷"_s, u"Patient Dupont Jean"_s);
        row("civility glued by a full stop", u"M.DUPONT"_s, u"DUPONT"_s);
        row("counter then digits elsewhere", u"Dupont 2 Jean (3)"_s, u"Dupont Jean"_s);
        // Letters outside the Latin script are not kept, so a name written only in them yields no
        // hint.
        row("other scripts", u"Иванов"_s, std::nullopt);
        // Length bounds traced by these rows: 2 letters fail, 3 and 50 pass, 51 fail.
        row("two letters is too short", u"Li"_s, std::nullopt);
        row("three letters pass", u"Lin"_s, u"Lin"_s);
        row("fifty letters pass", QString(50, u'a'), QString(50, u'a'));
        row("fifty-one letters do not", QString(51, u'a'), std::nullopt);
        // Short-word limits from these rows: two one-letter words, three two-letter words or three
        // three-letter words reject the text, but two two-letter words pass.
        row("two one-letter words", u"A Dupont B"_s, std::nullopt);
        row("two two-letter words pass", u"Le Du Dupont"_s, u"Le Du Dupont"_s);
        row("three two-letter words", u"Le Du De Dupont"_s, std::nullopt);
        row("three three-letter words", u"Abc Def Ghi Dupont"_s, std::nullopt);
    }
    void hint()
    {
        QFETCH(OptionalText, text);
        QFETCH(OptionalText, expected);
        QCOMPARE(PatientNameHintExtractor::extract(text), expected);
    }

    // withText returns a new entity and leaves the original unchanged, so the two compare unequal;
    // toString prints null when the text is absent.
    void resultCarriesHint()
    {
        const OcrResultEntity raw(u"/tmp/a.png"_s, u"Mme Martin\n01/02/2024"_s);
        const OcrResultEntity hinted = raw.withText(PatientNameHintExtractor::extract(raw.text()));
        QCOMPARE(hinted, OcrResultEntity(u"/tmp/a.png"_s, u"Martin"_s));
        QVERIFY(!(hinted == raw));
        QCOMPARE(hinted.toString(), u"OcrResultEntity(path: /tmp/a.png, text: Martin)"_s);
        QCOMPARE(OcrResultEntity(u"/tmp/b.png"_s, std::nullopt).toString(),
                 u"OcrResultEntity(path: /tmp/b.png, text: null)"_s);
    }
};

QTEST_GUILESS_MAIN(TestOcrTextCleaning)
#include "test_ocr_text_cleaning.moc"
