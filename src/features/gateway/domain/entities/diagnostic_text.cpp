/*
 * Turns optional texts, optional numbers and flags into log text. Every missing value becomes the
 * single literal that nullText returns.
 */
#include "features/gateway/domain/entities/diagnostic_text.h"

QString DiagnosticText::of(const std::optional<QString> &value)
{
    return value.value_or(nullText());
}

QString DiagnosticText::of(std::optional<int> value)
{
    return value ? QString::number(*value) : nullText();
}

QString DiagnosticText::of(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString DiagnosticText::nullText()
{
    return QStringLiteral("null");
}
