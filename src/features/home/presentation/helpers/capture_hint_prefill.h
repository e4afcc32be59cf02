#pragma once

#include <QString>

// The new patient a capture lookup offers when nobody matched: the text read in the other
// program, as "family name, then first names", and the create dialog's title quoting it.
class CaptureHintPrefill
{
public:
    CaptureHintPrefill(QString lastName, QString firstName, QString title);

    // The first word is the family name, the others joined by single blanks the first name.
    static CaptureHintPrefill fromHint(const QString &hint);

    const QString &lastName() const { return m_lastName; }
    const QString &firstName() const { return m_firstName; }
    const QString &title() const { return m_title; }

    bool operator==(const CaptureHintPrefill &other) const = default;
    // "CaptureHintPrefill(lastName: …, firstName: …, title: …)"
    QString toString() const;

private:
    QString m_lastName;
    QString m_firstName;
    QString m_title;
};
