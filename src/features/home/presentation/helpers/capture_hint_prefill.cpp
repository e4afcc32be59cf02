/*
 * Turns a free-text hint into a new-patient prefill: the family name, the first names and a dialog
 * title that quotes the hint.
 */
#include "features/home/presentation/helpers/capture_hint_prefill.h"

#include <QStringList>

CaptureHintPrefill::CaptureHintPrefill(QString lastName, QString firstName, QString title)
    : m_lastName(std::move(lastName))
    , m_firstName(std::move(firstName))
    , m_title(std::move(title))
{}

CaptureHintPrefill CaptureHintPrefill::fromHint(const QString &hint)
{
    // simplified() trims the hint and collapses inner whitespace, so "  Dupont   Jean  Marie "
    // becomes "Dupont Jean Marie". An all-blank hint counts as empty and gets the generic title.
    const QString cleaned = hint.simplified();
    if (cleaned.isEmpty())
        return CaptureHintPrefill({}, {}, QStringLiteral("Créer un nouveau patient ?"));
    // Example: "Dupont Jean Marie" gives lastName "Dupont" and firstName "Jean Marie". A single
    // word leaves firstName empty.
    QStringList words = cleaned.split(QLatin1Char(' '));
    const QString lastName = words.takeFirst();
    return CaptureHintPrefill(lastName, words.join(QLatin1Char(' ')),
                              QStringLiteral("Créer \"%1\" ?").arg(cleaned));
}

QString CaptureHintPrefill::toString() const
{
    return QStringLiteral("CaptureHintPrefill(lastName: %1, firstName: %2, title: %3)")
        .arg(m_lastName, m_firstName, m_title);
}
