#pragma once

#include <QJsonObject>
#include <QString>

// The rectangle that holds the name, in fractions of the captured window's picture from its
// top-left corner: it survives a resized window or another display scale.
class CaptureAreaEntity
{
public:
    CaptureAreaEntity(double x, double y, double w, double h);

    // "x", "y", "w", "h" required, any JSON number (an integer reads as a real); anything else
    // is a JsonTypeError.
    static CaptureAreaEntity fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    double x() const { return m_x; }
    double y() const { return m_y; }
    double w() const { return m_w; }
    double h() const { return m_h; }

    bool operator==(const CaptureAreaEntity &other) const = default;
    // "CaptureAreaEntity(x: <x>, y: <y>, w: <w>, h: <h>)"
    QString toString() const;

private:
    double m_x;
    double m_y;
    double m_w;
    double m_h;
};
