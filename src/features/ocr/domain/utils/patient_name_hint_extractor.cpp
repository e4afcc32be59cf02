/*
 * Splits recognised text into lines and reduces each line to letters and cleans it. A line is kept
 * only if its length is between shortestHint and longestHint and its short words are too few to
 * count as noise. extract joins the kept lines with line breaks. Null text, blank text or no kept
 * line gives none.
 */
#include "features/ocr/domain/utils/patient_name_hint_extractor.h"

#include "features/ocr/domain/utils/ocr_name_cleaner.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

std::optional<QString> PatientNameHintExtractor::extract(const std::optional<QString> &rawText)
{
    if (!rawText)
        return std::nullopt;
    const QString text = rawText->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QStringList retained;
    // Splits on \n only; a \r left over from \r\n is removed when candidateOf trims the line.
    for (const QString &line : text.split(u'\n')) {
        if (const std::optional<QString> candidate = candidateOf(line))
            retained << *candidate;
    }
    if (retained.isEmpty())
        return std::nullopt;
    return retained.join(u'\n');
}

std::optional<QString> PatientNameHintExtractor::candidateOf(const QString &line)
{
    // Names are written in Latin-1 letters; everything else, digits and punctuation included,
    // only separates words.
    static const QRegularExpression nonNameCharacters(
        u"[^A-Za-z\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u00FF ]+"_s);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The counter is stripped first, while its brackets and digits are still there to match; the
    // replacement would turn them into spaces.
    const QString letters =
        OcrNameCleaner::stripTrailingParenthesesNumber(trimmed).replace(nonNameCharacters, u" "_s);
    const QString candidate = OcrNameCleaner::normalizeSpaces(
        OcrNameCleaner::stripCivilityPrefix(OcrNameCleaner::normalizeSpaces(letters)));
    if (candidate.isEmpty() || looksLikeNoise(candidate))
        return std::nullopt;
    // Length is counted after cleaning. For example, "Dr Li" leaves "Li", which is 2 characters
    // and is dropped.
    if (candidate.size() < shortestHint || candidate.size() > longestHint)
        return std::nullopt;
    return candidate;
}

bool PatientNameHintExtractor::looksLikeNoise(const QString &candidate)
{
    // Words of one, two and three letters, and how many of each make a line noise.
    constexpr std::array<qsizetype, 3> noiseCounts{2, 3, 3};
    std::array<qsizetype, 3> counts{};
    for (const QString &word : candidate.split(u' ')) {
        if (word.size() >= 1 && word.size() <= 3)
            ++counts[word.size() - 1];
    }
    for (size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] >= noiseCounts[index])
            return true;
    }
    return false;
}
