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
    const auto found =
        std::find_if(patients.cbegin(), patients.cend(),
                     [&hint](const PatientEntity &patient) { return namesPatient(hint, patient); });
    if (found == patients.cend())
        return std::nullopt;
    return *found;
}

bool MatchPatientFromOcrTextUseCase::namesPatient(const QString &hint, const PatientEntity &patient)
{
    const QString first = cleanedLowerCase(patient.firstName());
    const QString last = cleanedLowerCase(patient.lastName());
    const QStringList hintWordList = wordsOf(hint);
    const QSet<QString> hintWords(hintWordList.cbegin(), hintWordList.cend());
    const QStringList nameWords = wordsOf(first) + wordsOf(last);
    // A patient without a name has no word to find: every word of nothing is in any hint, and that
    // patient would take the photographs of whoever the other program shows.
    if (nameWords.isEmpty())
        return false;
    if (std::all_of(nameWords.cbegin(), nameWords.cend(),
                    [&hintWords](const QString &word) { return hintWords.contains(word); }))
        return true;
    // The recognised line may cut a name short or add to it, in either order.
    const QString full = first + u' ' + last;
    const QString reversed = last + u' ' + first;
    if (full.contains(hint) || hint.contains(full) || reversed.contains(hint) || hint.contains(reversed))
        return true;
    QStringList reversedHint = hintWordList;
    std::reverse(reversedHint.begin(), reversedHint.end());
    const QString reversedHintText = reversedHint.join(u' ');
    return full.contains(reversedHintText) || reversed.contains(reversedHintText);
}
