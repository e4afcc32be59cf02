/*
 * Builds, serialises and prints the capture rectangle. fromJson and toJson use the same four keys,
 * "x", "y", "w" and "h". toString prints each value in its shortest exact form.
 */
#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include "core/utils/json_reader.h"

#include <QLocale>

namespace {

// The shortest text that reads back as the same real, so that a logged area can be stored again.
QString realText(double value)
{
    // A value such as 0.123456789 keeps all its digits instead of the default "0.123457". A value
    // such as 0.1 still prints as "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

CaptureAreaEntity::CaptureAreaEntity(double x, double y, double w, double h)
    : m_x(x)
    , m_y(y)
    , m_w(w)
    , m_h(h)
{}

CaptureAreaEntity CaptureAreaEntity::fromJson(const QJsonObject &json)
{
    // The reader is given the type name, so an error for a missing or non-number field names
    // CaptureAreaEntity.
    const JsonReader reader(json, QStringLiteral("CaptureAreaEntity"));
    return CaptureAreaEntity(
        reader.requireDouble(QStringLiteral("x")), reader.requireDouble(QStringLiteral("y")),
        reader.requireDouble(QStringLiteral("w")), reader.requireDouble(QStringLiteral("h")));
}

QJsonObject CaptureAreaEntity::toJson() const
{
    return QJsonObject{{QStringLiteral("x"), m_x},
                       {QStringLiteral("y"), m_y},
                       {QStringLiteral("w"), m_w},
                       {QStringLiteral("h"), m_h}};
}

QString CaptureAreaEntity::toString() const
{
    return QStringLiteral("CaptureAreaEntity(x: %1, y: %2, w: %3, h: %4)")
        .arg(realText(m_x), realText(m_y), realText(m_w), realText(m_h));
}
