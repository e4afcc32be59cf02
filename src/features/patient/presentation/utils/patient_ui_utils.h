#pragma once

#include <QColor>
#include <QString>

// The avatar of a patient tile: an initial on a colour that the name alone decides.
class PatientUiUtils
{
public:
    // First character of the trimmed text, upper-cased; empty for a blank text.
    static QString getInitial(const QString &text);
    // Hue from a hash of the text (stable across runs), saturation 0.7, lightness 0.6, opaque.
    static QColor getColorForPatient(const QString &text);
};
