#pragma once

#include <QString>

#include <optional>

// Draws the lines that may be a patient's name out of recognised text. A window or a split
// picture also shows dates, file numbers and stray letters read from drawings; those lines go.
class PatientNameHintExtractor
{
public:
    // The surviving lines, cleaned, in their order, one per line; none when no line survives.
    static std::optional<QString> extract(const std::optional<QString> &rawText);

    // A line this short cannot be a name; longer than the longest is a sentence, not a name.
    static constexpr qsizetype shortestHint = 3;
    static constexpr qsizetype longestHint = 50;

private:
    static std::optional<QString> candidateOf(const QString &line);
    // Short words in numbers are what recognition makes of noise, not a name.
    static bool looksLikeNoise(const QString &candidate);
};
