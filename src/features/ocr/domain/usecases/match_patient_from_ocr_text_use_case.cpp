#include "features/ocr/domain/usecases/match_patient_from_ocr_text_use_case.h"

#include "features/ocr/domain/utils/ocr_name_cleaner.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

QStringList wordsOf(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

QString cleanedLowerCase(const QString &text)
{
    return OcrNameCleaner::cleanHint(text.toLower());
}

} // namespace

MatchPatientFromOcrTextUseCase::Hint::Hint(QString cleaned)
    : text(std::move(cleaned))
{
    QStringList wordList = wordsOf(text);
    words = QSet<QString>(wordList.cbegin(), wordList.cend());
    std::reverse(wordList.begin(), wordList.end());
    reversedText = wordList.join(u' ');
}

std::optional<PatientEntity>
MatchPatientFromOcrTextUseCase::executeWithPatients(const QString &rawText,
                                                    const QList<PatientEntity> &patients) const
{
    if (rawText.trimmed().isEmpty() || patients.isEmpty())
        return std::nullopt;
    const QString hint = cleanedLowerCase(rawText);
    // A text that was only a civility or a counter leaves no hint, and an empty hint lies inside
    // every name: the first patient of the list would take the next photographs.
    if (hint.isEmpty())
        return std::nullopt;
    // What the hint is made of depends on the hint alone: worked out once for the whole list.
    const Hint prepared(hint);
    const auto found =
        std::find_if(patients.cbegin(), patients.cend(),
                     [&prepared](const PatientEntity &patient) { return namesPatient(prepared, patient); });
    if (found == patients.cend())
        return std::nullopt;
    return *found;
}

bool MatchPatientFromOcrTextUseCase::namesPatient(const Hint &hint, const PatientEntity &patient)
{
    const QString first = cleanedLowerCase(patient.firstName());
    const QString last = cleanedLowerCase(patient.lastName());
    const QStringList nameWords = wordsOf(first) + wordsOf(last);
    // A patient without a name has no word to find: every word of nothing is in any hint, and that
    // patient would take the photographs of whoever the other program shows.
    if (nameWords.isEmpty())
        return false;
    if (std::all_of(nameWords.cbegin(), nameWords.cend(),
                    [&hint](const QString &word) { return hint.words.contains(word); }))
        return true;
    // The recognised line may cut a name short or add to it, in either order.
    const QString full = first + u' ' + last;
    const QString reversed = last + u' ' + first;
    if (full.contains(hint.text) || hint.text.contains(full) || reversed.contains(hint.text) ||
        hint.text.contains(reversed))
        return true;
    return full.contains(hint.reversedText) || reversed.contains(hint.reversedText);
}
