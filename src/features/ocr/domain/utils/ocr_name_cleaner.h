#pragma once

#include <QString>

// Turns recognised text into a name as a patient list writes it: no civility, no file counter
// such as "(12)", single spaces. Line breaks count as white space, so several lines join into one.
class OcrNameCleaner
{
public:
    // Trim, then the three steps below in this order.
    static QString cleanHint(const QString &text);
    // "Mme Durand" → "Durand", but "Marc" keeps its M: only a full stop or white space ends a civility.
    static QString stripCivilityPrefix(const QString &text);
    static QString stripTrailingParenthesesNumber(const QString &text);
    static QString normalizeSpaces(const QString &text);
};
