#include "features/ocr/domain/utils/ocr_name_cleaner.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The white space the name rules mean is the ECMAScript class: it takes in no-break spaces, line
// and paragraph separators and the byte order mark, but not U+0085 as PCRE's Unicode \s would.
const QString whiteSpace =
    uR"(\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF})"_s;

const QRegularExpression &civilityPrefix()
{
    static const QRegularExpression expression(
        uR"(^(?:m|mr|mme|mlle|mm|madame|monsieur|mademoiselle|dr|pr|prof|docteur)[.%1]+)"_s.arg(whiteSpace),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression &trailingParenthesesNumber()
{
    // \z, not $: PCRE's $ would also stop before a final line break.
    static const QRegularExpression expression(uR"([%1]*\([%1]*[0-9]+[%1]*\)[%1]*\z)"_s.arg(whiteSpace));
    return expression;
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression expression(u"[%1]+"_s.arg(whiteSpace));
    return expression;
}

// Only the leftmost match goes, as the rules say.
QString withoutFirstMatch(const QString &text, const QRegularExpression &expression)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return text;
    return QString(text).remove(match.capturedStart(), match.capturedLength());
}

} // namespace

QString OcrNameCleaner::cleanHint(const QString &text)
{
    return normalizeSpaces(stripTrailingParenthesesNumber(stripCivilityPrefix(text.trimmed())));
}

QString OcrNameCleaner::stripCivilityPrefix(const QString &text)
{
    return withoutFirstMatch(text, civilityPrefix()).trimmed();
}

QString OcrNameCleaner::stripTrailingParenthesesNumber(const QString &text)
{
    return withoutFirstMatch(text, trailingParenthesesNumber()).trimmed();
}

QString OcrNameCleaner::normalizeSpaces(const QString &text)
{
    return QString(text).replace(whiteSpaceRun(), u" "_s).trimmed();
}
