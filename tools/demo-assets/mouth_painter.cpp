/*
 * Renders synthetic intra-oral photographs from a Shot. paint seeds two generators from stable
 * string hashes. One hash comes from the patient name and drives the tooth anatomy and palate
 * rugae, so that every shot of a patient shows the same mouth. The other comes from the file name
 * and drives framing, textures and grain. Facial views lay tooth widths along a U-shaped ArchCurve
 * and project them through a yawed perspective Camera into FacialCrowns. They then paint cheeks,
 * lower crowns, then upper crowns, gums, lips and retractors. Occlusal views lay the same teeth
 * flat as seen from above. Every canvas then goes through developed for blur, vignette, tint and
 * grain. The order of draws from each generator fixes every picture.
 */
#include "mouth_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A point at rotated depth zr is scaled by 170 / (170 + zr), so a tooth 17 mm further back shrinks
// to about 0.91 of its size at the front.
constexpr double kCameraDistanceMm = 170.0;

// qHash is salted per process; the pictures must come out identical at every run.
quint32 stableSeed(const QString &text)
{
    // Multiply-xor hash over the UTF-8 bytes. It depends only on the text, so one name gives the
    // same seed, and the same pictures, on every run.
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast to unsigned char stops bytes above 127 from being sign-extended before the xor.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

double uniform(QRandomGenerator &rng, double low, double high)
{
    // generateDouble returns values in [0, 1), so the result lies in [low, high).
    return low + (high - low) * rng.generateDouble();
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double x)
{
    // Zero below edge0, one above edge1, an S-curve in between: smoothstep(0.35, 1.0, 0.675) gives
    // t = 0.5 and a result of 0.5. edge0 and edge1 must differ.
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // The clamp lets callers pass factors above 1, such as warmth × 3, which then saturate at b.
    t = clamp01(t);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor scaled(const QColor &c, double f)
{
    // Scales brightness only; alpha is kept, and each channel stops at 1.
    return QColor::fromRgbF(clamp01(c.redF() * f), clamp01(c.greenF() * f), clamp01(c.blueF() * f),
                            c.alphaF());
}

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(clamp01(a));
    return c;
}

enum class Kind
{
    Central,
    Lateral,
    Canine,
    Premolar,
    Molar
};

// index must be 0 to 6, counted outwards from the midline: 0 is a central incisor, 5 and 6 are
// molars.
Kind kindOf(int index)
{
    static constexpr std::array<Kind, 7> kinds = {Kind::Central,  Kind::Lateral, Kind::Canine, Kind::Premolar,
                                                  Kind::Premolar, Kind::Molar,   Kind::Molar};
    return kinds[static_cast<size_t>(index)];
}

struct Tooth
{
    bool upper = true;
    int side = 1; // +1 patient's left (image right), -1 patient's right
    int index = 0;
    Kind kind = Kind::Central;
    // The crown's mesio-distal width is s1 − s0, in millimetres along the arch.
    double s0 = 0, s1 = 0; // arc length of the contacts along the arch
    double crown = 8;      // visible crown height
    double depth = 7;      // bucco-lingual size
    double edgeY = 0;      // incisal or cusp level, y grows downwards
    double papilla = 3;
    double rotation = 0; // degrees, crowding
    // shade multiplies the enamel brightness; warmth above 0 moves it towards a yellowish colour
    // and below 0 towards a grey-white (see enamelFor).
    double shade = 1;
    double warmth = 0;
};

// The arch is a U whose tangent turns from facing the camera at the midline to running backwards
// at the molars; stored as a table of (x, z) against arc length.
class ArchCurve
{
public:
    // Integrates the heading from the midline outwards: 1601 samples, 0.05 apart, which covers 80
    // mm of arc. Each sample is stored before stepping, so sample i sits at arc length i × 0.05. x
    // is stretched by widthScale only when stored, so z is unaffected.
    ArchCurve(double sigma, double zOffset, double widthScale)
    {
        double x = 0, z = zOffset, s = 0;
        for (int i = 0; i <= kSamples; ++i) {
            m_points.emplace_back(x * widthScale, z);
            const double theta = angle(s, sigma);
            // Stretching x by widthScale stretches each step's x component, so the stored tangent
            // is recomputed from (cos θ × widthScale, sin θ) to match the stretched curve.
            m_angles.push_back(std::atan2(std::sin(theta), std::cos(theta) * widthScale));
            x += std::cos(theta) * kStep;
            z += std::sin(theta) * kStep;
            s += kStep;
        }
    }
    QPointF at(double s) const { return m_points[index(s)]; }
    double tangentAngle(double s) const { return m_angles[index(s)]; }

private:
    static constexpr double kStep = 0.05;
    static constexpr int kSamples = 1600;
    static double angle(double s, double sigma)
    {
        // The heading rises from 0 at the midline towards 85°. At s = sigma it is 85° × (1 −
        // e^-1), about 53.7°, so a smaller sigma (17 for the lower arch) turns backwards sooner.
        return 85.0 * kPi / 180.0 * (1 - std::exp(-std::pow(s / sigma, 1.6)));
    }
    static size_t index(double s)
    {
        // Rounds to the nearest sample and clamps, so a negative s, or one beyond 80 mm, returns
        // an end point instead of reading outside the table.
        return static_cast<size_t>(std::clamp(std::lround(s / kStep), 0L, long(kSamples)));
    }
    std::vector<QPointF> m_points;
    std::vector<double> m_angles;
};

// For each side, lays seven teeth outwards from the midline, with a 0.12 mm gap at each contact.
// Each tooth makes eight draws from rng, in a fixed order: width, crown, edge, crowding direction,
// crowding amount, rotation, shade, warmth. Callers build the upper arch before the lower from the
// same generator, so that order also fixes the lower teeth.
std::vector<Tooth> buildTeeth(bool upper, const MouthPainter::Patient &patient, QRandomGenerator &rng)
{
    static constexpr std::array<double, 7> upperWidth = {8.6, 6.6, 7.6, 7.0, 6.6, 10.2, 9.0};
    static constexpr std::array<double, 7> lowerWidth = {5.3, 5.8, 6.9, 7.0, 7.1, 11.0, 10.4};
    static constexpr std::array<double, 7> upperCrown = {10.4, 9.0, 10.2, 8.4, 7.6, 7.0, 6.4};
    static constexpr std::array<double, 7> lowerCrown = {9.0, 9.4, 10.6, 8.4, 7.8, 7.4, 6.8};
    static constexpr std::array<double, 7> upperDepth = {7.0, 6.2, 8.0, 9.0, 9.0, 11.0, 10.5};
    static constexpr std::array<double, 7> lowerDepth = {6.0, 6.2, 7.6, 7.8, 8.2, 10.2, 9.8};
    static constexpr std::array<double, 7> upperEdge = {0.7, -0.1, 0.3, -0.4, -0.6, -0.9, -1.3};
    static constexpr std::array<double, 7> lowerEdge = {-2.4, -2.2, -1.4, -0.6, -0.6, -0.8, -1.0};
    static constexpr std::array<double, 7> papilla = {3.8, 3.4, 3.0, 2.6, 2.3, 2.0, 1.8};
    std::vector<Tooth> teeth;
    for (const int side : {1, -1}) {
        // Only the upper arch opens a diastema. With 1.8 mm the upper centrals start 0.95 mm from
        // the midline on each side, a 1.9 mm gap; otherwise the gap is 0.1 mm.
        double s = upper ? patient.diastemaMm / 2 + 0.05 : 0.05;
        for (int i = 0; i < 7; ++i) {
            const auto k = static_cast<size_t>(i);
            Tooth t;
            t.upper = upper;
            t.side = side;
            t.index = i;
            t.kind = kindOf(i);
            // Widths vary by ±3%, so with the same seed the contacts still shift slightly from
            // patient to patient.
            const double width = (upper ? upperWidth[k] : lowerWidth[k]) * uniform(rng, 0.97, 1.03);
            t.s0 = s;
            t.s1 = s + width;
            s = t.s1 + 0.12;
            t.crown = (upper ? upperCrown[k] : lowerCrown[k]) * uniform(rng, 0.95, 1.05);
            t.depth = upper ? upperDepth[k] : lowerDepth[k];
            t.edgeY = (upper ? upperEdge[k] : lowerEdge[k]) + uniform(rng, -0.25, 0.25);
            t.papilla = papilla[k];
            // Direction and amount are drawn for every tooth, even when unused, so the later
            // draws, and every later tooth, do not depend on the crowding value.
            const double crowdingDirection = rng.generateDouble() < 0.5 ? -1.0 : 1.0;
            const double crowdingAmount = uniform(rng, 5, 9);
            t.rotation = uniform(rng, -1.2, 1.2);
            // Crowding rotates only the lower centrals and laterals and the upper laterals. With
            // crowding 1 and an amount of 7 that adds ±7° to the small base rotation of up to
            // ±1.2°.
            if ((!upper && i <= 1) || (upper && i == 1))
                t.rotation += crowdingDirection * crowdingAmount * patient.crowding;
            // Canines come out 6% darker and molars 5% darker, before the ±3% jitter.
            t.shade = uniform(rng, 0.97, 1.03) * (t.kind == Kind::Canine  ? 0.94
                                                  : t.kind == Kind::Molar ? 0.95
                                                                          : 1.0);
            t.warmth = uniform(rng, -0.04, 0.04) + (t.kind == Kind::Canine ? 0.08 : 0.0);
            teeth.push_back(t);
        }
    }
    return teeth;
}

// Everything a shot needs besides the anatomy: framing, light and colour drawn from the file name.
struct Framing
{
    QPointF centre;
    // Pixels per millimetre at unit perspective.
    double ppm = 24;
    // Camera roll in degrees about the image centre.
    double roll = 0;
    double exposure = 1;
    // Per-channel RGB multipliers applied in developed.
    std::array<double, 3> tint = {1, 1, 1};
    // Above 0 the gum is pushed towards a deeper red, below 0 towards a pale pink (gumFor).
    double gumRed = 0;
    double vignette = 0.45;
};

struct Camera
{
    // Yaw in radians, about a vertical axis at depth pivotZ, millimetres behind the front of the
    // arch.
    double yaw = 0;
    double pivotZ = 12;
    // focusX and focusY are the rotated arch coordinates that land on centre.
    double focusX = 0;
    double focusY = 0;
    double ppm = 24;
    QPointF centre;

    // x, z in arch space; returns the screen point and the rotated depth.
    QPointF project(double x, double y, double z, double *depthOut = nullptr) const
    {
        const double c = std::cos(yaw), s = std::sin(yaw);
        // Rotates about the pivot. With yaw 32°, a point at x = 20, z = 12 goes to xr = 20 cos 32°
        // ≈ 16.96 and zr ≈ 12 − 10.6 = 1.4.
        const double xr = x * c + (z - pivotZ) * s;
        const double zr = (z - pivotZ) * c - x * s + pivotZ;
        const double p = kCameraDistanceMm / (kCameraDistanceMm + zr);
        if (depthOut)
            *depthOut = zr;
        return {centre.x() + (xr - focusX) * p * ppm, centre.y() + (y - focusY) * p * ppm};
    }
    // Same depth as project but returns only the scale factor; note the argument order is (z, x).
    double perspective(double z, double x) const
    {
        const double zr = (z - pivotZ) * std::cos(yaw) - x * std::sin(yaw) + pivotZ;
        return kCameraDistanceMm / (kCameraDistanceMm + zr);
    }
    // Cosine between the rotated outward normal and the direction from the point towards the
    // camera at (focusX, −170). With yaw 0, a point at the origin with normal (0, −1) and focusX 0
    // gives 1; negative values mean the surface faces away.
    double facing(double x, double z, double nx, double nz) const
    {
        const double c = std::cos(yaw), s = std::sin(yaw);
        const double xr = x * c + (z - pivotZ) * s;
        const double zr = (z - pivotZ) * c - x * s + pivotZ;
        const double nxr = nx * c + nz * s;
        const double nzr = nz * c - nx * s;
        double vx = focusX - xr, vz = -kCameraDistanceMm - zr;
        const double len = std::hypot(vx, vz);
        vx /= len;
        vz /= len;
        return nxr * vx + nzr * vz;
    }
    // x component of the rotated normal: positive when the face turns towards screen right,
    // negative towards the left.
    double screenSideOfNormal(double nx, double nz) const { return nx * std::cos(yaw) + nz * std::sin(yaw); }
};

// A crown as the camera sees it.
struct FacialCrown
{
    const Tooth *tooth = nullptr;
    // Screen span of the crown, xl ≤ xr after layoutArch.
    double xl = 0, xr = 0;
    // yCervical lies 3 mm past the gum margin and is the crown path's v = 0, so the crown extends
    // under the gum; yEdge is the incisal or cusp level.
    double yCervical = 0, yMargin = 0, yEdge = 0;
    // Rotated depth from Camera::project, used to paint far crowns first.
    double depth = 0;
    double facing = 1;
    double normalSide = 0;
    double perspective = 1;
    // Bracket position, filled in by paintBrackets.
    QPointF slot;
};

QPointF unitToScreen(const FacialCrown &c, double u, double v)
{
    // u runs from xl to xr and v from the cervical line (0) to the edge (1). On the lower arch
    // yEdge lies above yCervical on screen, so v runs upwards there.
    return {c.xl + u * (c.xr - c.xl), c.yCervical + v * (c.yEdge - c.yCervical)};
}

// Outlines a crown in unit coordinates: flat along the cervical line from u 0.14 to 0.86, down one
// side, across an edge shaped by the tooth kind, and back up. It then turns the outline by the
// tooth's rotation about (0.5, 0.55). The angle is negated on the lower arch, whose unit square is
// flipped vertically.
QPainterPath crownPath(const FacialCrown &c)
{
    const auto P = [&](double u, double v) { return unitToScreen(c, u, v); };
    QPainterPath path;
    path.moveTo(P(0.14, 0));
    path.lineTo(P(0.86, 0));
    switch (c.tooth->kind) {
    case Kind::Central:
    case Kind::Lateral: {
        // r rounds the incisal corners: 0.12 for a central, 0.22 for a lateral; it also raises
        // where the side curve ends.
        const double r = c.tooth->kind == Kind::Central ? 0.12 : 0.22;
        path.cubicTo(P(0.98, 0.25), P(1.03, 0.62), P(0.99, 0.96 - r * 0.6));
        path.quadTo(P(0.98, 1.0), P(0.98 - r, 1.0));
        path.quadTo(P(0.5, 1.025), P(0.04 + r, 1.0));
        path.quadTo(P(0.02, 1.0), P(0.01, 0.96 - r * 0.6));
        path.cubicTo(P(-0.03, 0.62), P(0.02, 0.25), P(0.14, 0));
        break;
    }
    case Kind::Canine:
        path.cubicTo(P(0.99, 0.25), P(1.03, 0.6), P(0.96, 0.84));
        path.quadTo(P(0.8, 0.95), P(0.56, 1.02));
        path.quadTo(P(0.48, 1.04), P(0.4, 1.01));
        path.quadTo(P(0.2, 0.95), P(0.04, 0.84));
        path.cubicTo(P(-0.03, 0.6), P(0.01, 0.25), P(0.14, 0));
        break;
    case Kind::Premolar:
        path.cubicTo(P(1.0, 0.25), P(1.03, 0.6), P(0.97, 0.88));
        path.quadTo(P(0.75, 0.97), P(0.52, 1.01));
        path.quadTo(P(0.25, 0.97), P(0.03, 0.88));
        path.cubicTo(P(-0.03, 0.6), P(0.0, 0.25), P(0.14, 0));
        break;
    case Kind::Molar:
        path.cubicTo(P(1.0, 0.3), P(1.02, 0.65), P(0.97, 0.88));
        path.quadTo(P(0.86, 1.03), P(0.7, 0.99));
        path.quadTo(P(0.55, 0.93), P(0.45, 0.98));
        path.quadTo(P(0.22, 1.04), P(0.03, 0.88));
        path.cubicTo(P(-0.02, 0.65), P(0.0, 0.3), P(0.14, 0));
        break;
    }
    path.closeSubpath();
    const QPointF centre = P(0.5, 0.55);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(c.tooth->rotation * (c.tooth->upper ? 1 : -1));
    turn.translate(-centre.x(), -centre.y());
    return turn.map(path);
}

QColor enamelFor(const Tooth &tooth, const QColor &enamel)
{
    // A canine with warmth 0.08 blends 24% towards the yellowish colour. A warmth of −0.03 instead
    // blends 9% towards the grey-white. Either result is then scaled by shade.
    const QColor warm = mix(enamel, QColor(226, 196, 140), tooth.warmth * 3);
    return scaled(tooth.warmth < 0 ? mix(enamel, QColor(236, 236, 232), -tooth.warmth * 3) : warm,
                  tooth.shade);
}

// Paints a crown as layers clipped to its outline. The layers are a vertical body gradient, an
// optional composite patch, a rounding shade across the face, two faint lobes on incisors, a broad
// sheen, a small specular spot, and a darkening by 1 − light. The outline is stroked last, outside
// the clip.
void paintFacialCrown(QPainter &painter, const FacialCrown &c, const QColor &enamel, double light,
                      bool composite)
{
    const QPainterPath path = crownPath(c);
    const QColor base = enamelFor(*c.tooth, enamel);
    const bool incisor = c.tooth->kind == Kind::Central || c.tooth->kind == Kind::Lateral;
    painter.save();
    // save and restore bound the clip, so the final outline stroke falls on both sides of the
    // edge.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);

    QLinearGradient body(unitToScreen(c, 0.5, 0), unitToScreen(c, 0.5, 1));
    // Darker and yellower at the cervical end; incisors get a grey-blue band at the edge, the
    // translucent enamel.
    body.setColorAt(0.0, mix(scaled(base, 0.86), QColor(205, 165, 110), 0.35));
    body.setColorAt(0.35, mix(base, QColor(215, 185, 140), 0.12));
    body.setColorAt(0.7, scaled(base, 1.04));
    if (incisor) {
        body.setColorAt(0.88, mix(scaled(base, 1.02), QColor(200, 206, 212), 0.35));
        body.setColorAt(1.0, mix(base, QColor(150, 160, 172), 0.55));
    } else {
        body.setColorAt(1.0, scaled(base, 0.97));
    }
    painter.fillPath(path, body);

    if (composite) {
        QPainterPath patch;
        // The patch runs from (0.35, 0.55) to (1.05, 1.05) and is widened by a fifth of the crown,
        // so it spills past the crown on purpose; the clip trims it to the outline.
        const QPointF a = unitToScreen(c, 0.35, 0.55), b = unitToScreen(c, 1.05, 1.05);
        patch.addEllipse(QRectF(a, b).normalized().adjusted(0, 0, (c.xr - c.xl) * 0.2, 0));
        painter.fillPath(patch, withAlpha(mix(base, QColor(228, 214, 178), 0.7), 0.85));
        painter.strokePath(patch,
                           QPen(withAlpha(QColor(150, 120, 80), 0.35), std::max(1.0, c.perspective * 1.6)));
    }

    // Rounded labial face: darker towards the contacts, the far side darker when the tooth turns away.
    const double turn = std::clamp(c.normalSide, -1.0, 1.0);
    QLinearGradient round(unitToScreen(c, 0, 0.5), unitToScreen(c, 1, 0.5));
    // A turn of 0.8 raises the left edge's alpha to 0.34 + 0.2 = 0.54, while the right edge stays
    // at 0.34.
    round.setColorAt(0.0, withAlpha(QColor(40, 20, 10), 0.34 + 0.25 * std::max(0.0, turn)));
    round.setColorAt(0.2, withAlpha(QColor(40, 20, 10), 0.07));
    round.setColorAt(0.5, withAlpha(QColor(40, 20, 10), 0.0));
    round.setColorAt(0.8, withAlpha(QColor(40, 20, 10), 0.07));
    round.setColorAt(1.0, withAlpha(QColor(40, 20, 10), 0.34 + 0.25 * std::max(0.0, -turn)));
    painter.fillPath(path, round);

    if (incisor) {
        for (const double u : {0.3, 0.7}) {
            QLinearGradient lobe(unitToScreen(c, u - 0.1, 0.5), unitToScreen(c, u + 0.1, 0.5));
            lobe.setColorAt(0, withAlpha(Qt::white, 0));
            lobe.setColorAt(0.5, withAlpha(Qt::white, 0.08));
            lobe.setColorAt(1, withAlpha(Qt::white, 0));
            painter.fillPath(path, lobe);
        }
    }

    const double w = std::abs(c.xr - c.xl), h = std::abs(c.yEdge - c.yCervical);
    // The glow moves against the turn: with turn 1 it sits at u 0.32 instead of the centre.
    const QPointF glow = unitToScreen(c, 0.5 - 0.18 * turn, 0.5);
    // A unit-radius gradient is stretched by the scale below into an ellipse of 0.28 × width by
    // 0.38 × height. The 2×2 fill around the centre covers the whole unit circle before scaling.
    QRadialGradient sheen(glow, 1);
    sheen.setColorAt(0, withAlpha(Qt::white, 0.42 * std::max(0.2, c.facing)));
    sheen.setColorAt(1, withAlpha(Qt::white, 0));
    painter.save();
    painter.translate(glow);
    painter.scale(w * 0.28, h * 0.38);
    painter.translate(-glow);
    painter.fillRect(QRectF(glow.x() - 1, glow.y() - 1, 2, 2), sheen);
    painter.restore();

    const QPointF spot = unitToScreen(c, 0.46 - 0.2 * turn, 0.4);
    QRadialGradient specular(spot, 1);
    specular.setColorAt(0, withAlpha(Qt::white, 0.9 * std::max(0.15, c.facing)));
    specular.setColorAt(0.35, withAlpha(Qt::white, 0.45 * std::max(0.15, c.facing)));
    specular.setColorAt(1, withAlpha(Qt::white, 0));
    painter.save();
    painter.translate(spot);
    painter.scale(w * 0.07, h * 0.16);
    painter.translate(-spot);
    painter.fillRect(QRectF(spot.x() - 1, spot.y() - 1, 2, 2), specular);
    painter.restore();

    // light 1 adds nothing; the floor of 0.3 from crownLight lays a 70% dark-red wash.
    painter.fillPath(path, withAlpha(QColor(80, 32, 30), 1 - light));
    painter.restore();
    painter.strokePath(path, QPen(withAlpha(QColor(90, 55, 40), 0.16), std::max(1.0, 1.2 * c.perspective)));
}

// Builds the visible crowns of one arch, back to front.
std::vector<FacialCrown> layoutArch(const std::vector<Tooth> &teeth, const ArchCurve &arch,
                                    const Camera &camera, double lowerDrop)
{
    std::vector<FacialCrown> crowns;
    for (const Tooth &t : teeth) {
        const QPointF a = arch.at(t.s0), b = arch.at(t.s1), m = arch.at((t.s0 + t.s1) / 2);
        const double ax = a.x() * t.side, bx = b.x() * t.side, mx = m.x() * t.side;
        const double theta = arch.tangentAngle((t.s0 + t.s1) / 2);
        // Outward normal of the arch: at the midline θ = 0 gives (0, −1), pointing at the camera
        // at negative z.
        const double nx = std::sin(theta) * t.side, nz = -std::cos(theta);
        FacialCrown c;
        c.tooth = &t;
        c.facing = camera.facing(mx, m.y(), nx, nz);
        if (c.facing < 0.04)
            continue;
        c.normalSide = camera.screenSideOfNormal(nx, nz);
        // The lower arch moves down by lowerDrop, the opening in millimetres.
        const double edge = t.upper ? t.edgeY : t.edgeY + lowerDrop;
        // y grows downwards, so the upper margin lies crown-height above the edge and the lower
        // one below it.
        const double margin = t.upper ? edge - t.crown : edge + t.crown;
        const double cervical = t.upper ? margin - 3.0 : margin + 3.0;
        const QPointF pa = camera.project(ax, edge, a.y());
        const QPointF pb = camera.project(bx, edge, b.y());
        c.xl = std::min(pa.x(), pb.x());
        c.xr = std::max(pa.x(), pb.x());
        // The labial face bulges: a tooth seen edge-on still shows some width.
        const double minimum = (t.s1 - t.s0) * 0.22 * camera.ppm * camera.perspective(m.y(), mx);
        if (c.xr - c.xl < minimum) {
            const double mid = (c.xl + c.xr) / 2;
            c.xl = mid - minimum / 2;
            c.xr = mid + minimum / 2;
        }
        const QPointF pm = camera.project(mx, edge, m.y(), &c.depth);
        c.perspective = camera.perspective(m.y(), mx);
        c.yEdge = pm.y();
        c.yMargin = camera.project(mx, margin, m.y()).y();
        c.yCervical = camera.project(mx, cervical, m.y()).y();
        crowns.push_back(c);
    }
    // Larger rotated depth means further from the camera, so those crowns come first.
    std::sort(crowns.begin(), crowns.end(),
              [](const FacialCrown &l, const FacialCrown &r) { return l.depth > r.depth; });
    return crowns;
}

double crownLight(const FacialCrown &c)
{
    // Facing 1 at perspective 1 gives 1.0. Facing 0.5 at perspective 0.9 gives 0.8 × 0.9^2.2 ≈
    // 0.63; the result is held between 0.3 and 1.
    return std::clamp((0.6 + 0.4 * c.facing) * std::pow(c.perspective, 2.2), 0.3, 1.0);
}

QImage boxBlur(const QImage &source, int radius);

// Tissue shading has no hard edges: draws at a quarter of the resolution, blurs, and lays the
// result over the picture through the painter's current clip.
template <typename Draw> void paintSoft(QPainter &painter, int blurRadius, Draw draw)
{
    // A 1600×1200 device gets a 400×300 layer. A blur radius counts layer pixels, so radius 3
    // spreads about 12 full-size pixels per pass; two box passes make a smoother, tent-shaped
    // kernel.
    const QSize device(painter.device()->width(), painter.device()->height());
    QImage layer(device / 4, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter soft(&layer);
        soft.setRenderHint(QPainter::Antialiasing);
        // Prefixing the caller's transform with a quarter scale lets draw use the same coordinates
        // as the main painter.
        soft.setWorldTransform(painter.worldTransform() * QTransform::fromScale(0.25, 0.25));
        // The inner painter must end, at the closing brace, before the layer is blurred and
        // replaced.
        draw(soft);
    }
    if (blurRadius > 0)
        layer = boxBlur(boxBlur(layer, blurRadius), blurRadius);
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The transform is reset so the quarter-size layer is stretched exactly over the device; the
    // clip stays in force.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(device)), layer);
    painter.restore();
}

struct GumShape
{
    QPainterPath area;   // the gingiva and mucosa from the margin outwards
    QPainterPath margin; // the scalloped margin alone
    // The crowns that shape the margin, left to right, with overlaps split.
    std::vector<FacialCrown> visible;
};

// The gingival margin scallops over each crown and dips into a papilla at every contact.
GumShape gumShape(std::vector<FacialCrown> crowns, bool upper, double outerY, double ppm)
{
    // Sorts the crowns by left edge. A crown whose right edge is within 2 px of the last kept
    // right edge is dropped. Overlaps are split at their middle. The margin then runs from a flank
    // beyond the first crown, rises to each crown's margin at its centre, dips to a papilla at
    // each contact, and ends on a matching flank. area closes that margin out to outerY.
    std::sort(crowns.begin(), crowns.end(),
              [](const FacialCrown &l, const FacialCrown &r) { return l.xl < r.xl; });
    GumShape shape;
    // Teeth hidden behind nearer ones do not shape the margin.
    std::vector<FacialCrown> &visible = shape.visible;
    for (FacialCrown c : crowns) {
        // With the last kept crown ending at x 500, a crown spanning 460 to 501 ends at or before
        // 502 and is dropped.
        if (!visible.empty() && c.xr <= visible.back().xr + 2)
            continue;
        if (!visible.empty() && c.xl < visible.back().xr)
            visible.back().xr = c.xl = (visible.back().xr + c.xl) / 2;
        visible.push_back(c);
    }
    if (visible.empty())
        return shape;
    const double dir = upper ? 1.0 : -1.0; // papillae point towards the occlusal plane
    const FacialCrown &first = visible.front(), &last = visible.back();
    const double spread = 7 * ppm * first.perspective;
    QPainterPath &m = shape.margin;
    m.moveTo(first.xl - spread, first.yMargin + dir * ppm * 2.5);
    QPointF previous(first.xl, first.yMargin + dir * first.tooth->papilla * 0.5 * ppm * first.perspective);
    m.quadTo(QPointF(first.xl - spread * 0.4, first.yMargin + dir * ppm * 1.0), previous);
    for (size_t i = 0; i < visible.size(); ++i) {
        const FacialCrown &c = visible[i];
        const double w = c.xr - c.xl;
        const double xc = (c.xl + c.xr) / 2;
        const double p = c.perspective * ppm;
        QPointF next;
        if (i + 1 < visible.size()) {
            const FacialCrown &n = visible[i + 1];
            const double tip = std::min(c.tooth->papilla, n.tooth->papilla) * p;
            // Starts from the neighbouring margin nearer the occlusal plane; the papilla uses the
            // shorter of the two teeth's papillae.
            const double y = upper ? std::max(c.yMargin, n.yMargin) : std::min(c.yMargin, n.yMargin);
            next = QPointF((c.xr + n.xl) / 2, y + dir * tip);
        } else {
            next = QPointF(c.xr, c.yMargin + dir * c.tooth->papilla * 0.5 * p);
        }
        // Control points pull back from the papilla by 0.7 of its height, so each scallop leaves
        // the contact steeply and flattens over the crown centre.
        m.cubicTo(QPointF(previous.x() + w * 0.05, previous.y() - dir * c.tooth->papilla * p * 0.7),
                  QPointF(xc - w * 0.38, c.yMargin), QPointF(xc, c.yMargin));
        m.cubicTo(QPointF(xc + w * 0.38, c.yMargin),
                  QPointF(next.x() - w * 0.05, next.y() - dir * c.tooth->papilla * p * 0.7), next);
        previous = next;
    }
    m.quadTo(QPointF(last.xr + spread * 0.4, last.yMargin + dir * ppm * 1.0),
             QPointF(last.xr + spread, last.yMargin + dir * ppm * 2.5));
    shape.area = m;
    // Ends 2.5 flank widths beyond the outer crowns, at outerY, so the area reaches the edge of
    // the frame.
    shape.area.lineTo(last.xr + spread * 2.5, outerY);
    shape.area.lineTo(first.xl - spread * 2.5, outerY);
    shape.area.closeSubpath();
    return shape;
}

void stipple(QPainter &painter, const QRectF &area, int count, double radius, const QColor &light,
             const QColor &dark, QRandomGenerator &rng)
{
    painter.setPen(Qt::NoPen);
    // Each dot takes four draws (x, y, radius, colour choice), so count fixes how far rng
    // advances.
    for (int i = 0; i < count; ++i) {
        const QPointF at(uniform(rng, area.left(), area.right()), uniform(rng, area.top(), area.bottom()));
        // Radii range from half to one and a half times radius.
        const double r = uniform(rng, radius * 0.5, radius * 1.5);
        painter.setBrush(rng.generateDouble() < 0.5 ? light : dark);
        painter.drawEllipse(at, r, r);
    }
}

void softEllipse(QPainter &painter, const QPointF &at, double rx, double ry, const QColor &colour)
{
    // A unit gradient scaled to rx × ry gives a soft ellipse whose colour fades to transparent at
    // the rim.
    QRadialGradient g(at, 1);
    g.setColorAt(0, colour);
    g.setColorAt(1, withAlpha(colour, 0));
    painter.save();
    painter.translate(at);
    painter.scale(rx, ry);
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawEllipse(QPointF(0, 0), 1, 1);
    painter.restore();
}

QPainterPath crownsUnion(const std::vector<FacialCrown> &crowns)
{
    QPainterPath all;
    // Winding fill makes overlapping crowns add up; an odd-even fill would cut holes where two
    // crowns overlap.
    all.setFillRule(Qt::WindingFill);
    for (const FacialCrown &c : crowns)
        all.addPath(crownPath(c));
    return all;
}

void paintGum(QPainter &painter, const GumShape &gum, const std::vector<FacialCrown> &crowns, bool upper,
              const QColor &gumColour, const QRectF &frame, double ppm, QRandomGenerator &rng)
{
    if (gum.area.isEmpty())
        return;
    // Takes the margin nearest the occlusal plane (the largest y for the upper arch, the smallest
    // for the lower) as where the mucosa gradient starts.
    double margin = upper ? -1e9 : 1e9;
    for (const FacialCrown &c : gum.visible)
        margin = upper ? std::max(margin, c.yMargin) : std::min(margin, c.yMargin);
    const double out = upper ? -1.0 : 1.0; // from the margin towards the vestibule

    // Shade cast on the cervical enamel by the margin.
    painter.save();
    painter.setClipPath(crownsUnion(crowns), Qt::IntersectClip);
    // Clipped to the crowns, only the half of the 2 mm stroke that lies on the enamel shows, as a
    // soft shadow under the gum.
    paintSoft(painter, 2, [&](QPainter &soft) {
        soft.strokePath(gum.margin, QPen(withAlpha(QColor(175, 95, 85), 0.25), ppm * 2.0));
    });
    painter.restore();

    const QColor attached = gumColour;
    const QColor mucosa = mix(scaled(gumColour, 0.8), QColor(175, 52, 64), 0.6);
    // Darkens over 16 mm from the margin towards the vestibule.
    QLinearGradient fill(QPointF(0, margin), QPointF(0, margin + out * ppm * 16));
    fill.setColorAt(0, mucosa);
    fill.setColorAt(0.6, scaled(mucosa, 0.9));
    fill.setColorAt(1, scaled(mucosa, 0.62));
    painter.fillPath(gum.area, fill);

    painter.save();
    painter.setClipPath(gum.area, Qt::IntersectClip);
    // Vessels of the alveolar mucosa, below the attached gingiva.
    for (int i = 0; i < 22; ++i) {
        // Each vessel is five curved steps of 0.5 to 2 mm outwards with sideways jitter, starting
        // 5 to 14 mm from the margin, so they stay clear of the attached band.
        QPainterPath vessel;
        QPointF at(uniform(rng, frame.left(), frame.right()), margin + out * ppm * uniform(rng, 5, 14));
        vessel.moveTo(at);
        for (int k = 0; k < 5; ++k) {
            const QPointF next =
                at + QPointF(uniform(rng, -1, 1) * ppm * 2.5, out * ppm * uniform(rng, 0.5, 2));
            vessel.quadTo((at + next) / 2 + QPointF(uniform(rng, -1, 1) * ppm, 0), next);
            at = next;
        }
        painter.strokePath(vessel, QPen(withAlpha(QColor(140, 20, 40), uniform(rng, 0.15, 0.35)),
                                        ppm * uniform(rng, 0.06, 0.16)));
    }
    // Attached gingiva: a pale band that follows the scallop and fades into the mucosa, with the
    // root eminences (the canine's the strongest) and shallow troughs between them.
    paintSoft(painter, 3, [&](QPainter &soft) {
        // The soft layer is drawn through the gum clip, so only the outward half of the 9 mm
        // stroke shows, as a band about 4.5 mm wide.
        soft.strokePath(gum.margin, QPen(attached, ppm * 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        soft.strokePath(gum.margin, QPen(mix(attached, QColor(250, 200, 195), 0.25), ppm * 3.5, Qt::SolidLine,
                                         Qt::RoundCap, Qt::RoundJoin));
        for (const FacialCrown &c : gum.visible) {
            const double w = c.xr - c.xl, p = c.perspective * ppm;
            const double strength = (c.tooth->kind == Kind::Canine ? 0.3 : 0.16) * std::max(0.0, c.facing);
            // A pale eminence over each root 6 mm out, strongest on canines and on faces turned to
            // the camera, and a dark trough at each crown's right contact.
            softEllipse(soft, QPointF((c.xl + c.xr) / 2, c.yMargin + out * p * 6), w * 0.3, p * 7,
                        withAlpha(QColor(255, 225, 220), strength));
            softEllipse(soft, QPointF(c.xr, c.yMargin + out * p * 7), w * 0.12, p * 6,
                        withAlpha(QColor(110, 30, 40), 0.2));
        }
    });
    // Free gingiva: a slightly redder rim hugging the teeth.
    paintSoft(painter, 1, [&](QPainter &soft) {
        soft.strokePath(gum.margin, QPen(withAlpha(QColor(200, 95, 100), 0.45), ppm * 1.0, Qt::SolidLine,
                                         Qt::RoundCap, Qt::RoundJoin));
    });
    // Uneven blood supply: broad lighter and darker patches.
    paintSoft(painter, 4, [&](QPainter &soft) {
        const QRectF box = gum.area.boundingRect();
        for (int i = 0; i < 60; ++i) {
            const QPointF at(uniform(rng, box.left(), box.right()), uniform(rng, box.top(), box.bottom()));
            const bool light = rng.generateDouble() < 0.5;
            softEllipse(soft, at, ppm * uniform(rng, 1.5, 5), ppm * uniform(rng, 1, 3),
                        light ? withAlpha(QColor(255, 210, 205), 0.14)
                              : withAlpha(QColor(150, 30, 50), 0.14));
        }
    });
    // Fine speckle at full resolution, after the blurred layers, so it stays sharp.
    stipple(painter, gum.area.boundingRect(), 7000, ppm * 0.05, withAlpha(QColor(255, 220, 215), 0.1),
            withAlpha(QColor(120, 30, 40), 0.08), rng);
    // Saliva catches the flash on the gum.
    for (const FacialCrown &c : gum.visible) {
        // Crowns turned away are skipped before any draw, and the rest are skipped 45% of the
        // time.
        if (c.facing < 0.5 || rng.generateDouble() < 0.45)
            continue;
        const QPointF at((c.xl + c.xr) / 2 + uniform(rng, -0.2, 0.2) * (c.xr - c.xl),
                         c.yMargin + out * ppm * uniform(rng, 1.5, 4.0));
        softEllipse(painter, at, ppm * uniform(rng, 1.0, 2.2), ppm * 0.35, withAlpha(Qt::white, 0.45));
    }
    painter.restore();
}

void paintBrackets(QPainter &painter, std::vector<FacialCrown> &crowns, const QColor &ligature, double ppm)
{
    std::vector<QPointF> slots;
    // Brackets go on indices 0 to 4 (centrals to second premolars) whose face turns well towards
    // the camera.
    const auto bonded = [](const FacialCrown &c) { return c.tooth->index <= 4 && c.facing > 0.3; };
    const auto bodyOf = [&](const FacialCrown &c) {
        const double p = c.perspective * ppm;
        // The body is 2.9 mm wide, but never more than 45% of the crown: at p 29 that is 84 px, so
        // a 60 px crown gets 27 px.
        const double w = std::min(2.9 * p, (c.xr - c.xl) * 0.45), h = 2.6 * p;
        return QRectF(c.slot.x() - w / 2, c.slot.y() - h / 2, w, h);
    };
    for (FacialCrown &c : crowns) {
        if (!bonded(c))
            continue;
        const double p = c.perspective * ppm;
        // Stored in the crown because bodyOf and the ligature loop read it back; this first loop
        // must set it before either uses it.
        c.slot = unitToScreen(c, 0.5, 0.56);
        const QRectF body = bodyOf(c);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(QColor(60, 40, 30), 0.3));
        // A shadow offset down and right, under the metal.
        painter.drawRoundedRect(body.translated(p * 0.2, p * 0.25), p * 0.4, p * 0.4);
        // Four tie wings around the slot.
        const double ww = body.width() * 0.36, wh = body.height() * 0.38;
        for (const QPointF corner :
             {body.topLeft(), QPointF(body.right() - ww, body.top()),
              QPointF(body.left(), body.bottom() - wh), QPointF(body.right() - ww, body.bottom() - wh)}) {
            QLinearGradient metal(corner, corner + QPointF(ww, wh));
            metal.setColorAt(0, QColor(240, 241, 244));
            metal.setColorAt(0.5, QColor(165, 168, 176));
            metal.setColorAt(1, QColor(105, 108, 116));
            painter.setBrush(metal);
            painter.drawRoundedRect(QRectF(corner, QSizeF(ww, wh)), p * 0.2, p * 0.2);
        }
        QLinearGradient base(body.topLeft(), body.bottomLeft());
        base.setColorAt(0, QColor(150, 152, 160));
        base.setColorAt(1, QColor(110, 112, 120));
        painter.setBrush(base);
        painter.drawRect(QRectF(body.left() + ww * 0.6, body.top() + wh * 0.5, body.width() - ww * 1.2,
                                body.height() - wh));
        painter.setBrush(QColor(60, 62, 70));
        painter.drawRect(QRectF(body.left(), c.slot.y() - p * 0.22, body.width(), p * 0.44));
        slots.push_back(c.slot);
    }
    // Strung left to right through the slots. Each quadratic's control point is the midpoint of
    // its ends, so every span is straight; a 3 mm tail passes each end bracket.
    std::sort(slots.begin(), slots.end(), [](const QPointF &l, const QPointF &r) { return l.x() < r.x(); });
    if (slots.size() > 1) {
        QPainterPath wire;
        wire.moveTo(slots.front() - QPointF(ppm * 3, 0));
        wire.lineTo(slots.front());
        for (size_t i = 1; i < slots.size(); ++i)
            wire.quadTo(QPointF((slots[i - 1].x() + slots[i].x()) / 2, (slots[i - 1].y() + slots[i].y()) / 2),
                        slots[i]);
        wire.lineTo(slots.back() + QPointF(ppm * 3, 0));
        painter.strokePath(wire, QPen(QColor(105, 107, 115), ppm * 0.4, Qt::SolidLine, Qt::RoundCap));
        // A thin highlight slightly above the wire's centre line gives it a round look.
        painter.strokePath(wire.translated(0, -ppm * 0.08),
                           QPen(QColor(235, 236, 240), ppm * 0.12, Qt::SolidLine, Qt::RoundCap));
    }
    // Ligatures are drawn after the wire, so each ring sits over it.
    for (const FacialCrown &c : crowns) {
        if (!bonded(c))
            continue;
        const double p = c.perspective * ppm;
        const QRectF body = bodyOf(c);
        const QRectF ring = body.adjusted(body.width() * 0.12, body.height() * 0.1, -body.width() * 0.12,
                                          -body.height() * 0.1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(scaled(ligature, 0.55), 0.55), p * 0.5));
        painter.drawEllipse(ring);
        painter.setPen(QPen(withAlpha(ligature, 0.8), p * 0.32));
        painter.drawEllipse(ring);
        painter.setPen(QPen(withAlpha(Qt::white, 0.55), p * 0.1));
        // Angles are in sixteenths of a degree: a 60° highlight arc starting at 40°.
        painter.drawArc(ring.adjusted(p * 0.08, p * 0.08, -p * 0.08, -p * 0.08), 40 * 16, 60 * 16);
    }
}

QPainterPath superellipse(const QPointF &centre, double a, double b, double exponent)
{
    // Traces |x/a|^e + |y/b|^e = 1 with 181 points 2° apart: x = a·sign(cos t)·|cos t|^(2/e) makes
    // the two terms sum to cos² t + sin² t. Exponent 2 is an ellipse; larger values are squarer.
    QPainterPath path;
    for (int i = 0; i <= 180; ++i) {
        const double t = 2 * kPi * i / 180;
        const double c = std::cos(t), s = std::sin(t);
        const QPointF p(centre.x() + a * std::copysign(std::pow(std::abs(c), 2 / exponent), c),
                        centre.y() + b * std::copysign(std::pow(std::abs(s), 2 / exponent), s));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void paintSkin(QPainter &painter, const QRectF &area, QRandomGenerator &rng)
{
    // A 6000-dot stipple of 2.2 px follows, so skin costs a fixed number of draws from rng.
    QRadialGradient skin(area.center(), area.width() * 0.7);
    skin.setColorAt(0, QColor(222, 170, 146));
    skin.setColorAt(1, QColor(176, 118, 96));
    painter.fillRect(area, skin);
    stipple(painter, area, 6000, 2.2, withAlpha(QColor(250, 210, 190), 0.08),
            withAlpha(QColor(120, 70, 50), 0.08), rng);
}

void paintLips(QPainter &painter, const QPainterPath &opening, const QPainterPath &outer,
               const QPointF &centre, double ppm, QRandomGenerator &rng)
{
    // The lips are the outer shape with the opening cut out; the opening may be empty.
    const QPainterPath lips = outer.subtracted(opening);
    QRadialGradient lip(centre, outer.boundingRect().width() * 0.55);
    lip.setColorAt(0.0, QColor(186, 82, 92));
    lip.setColorAt(0.75, QColor(184, 92, 98));
    lip.setColorAt(1.0, QColor(196, 120, 118));
    painter.fillPath(lips, lip);
    painter.save();
    painter.setClipPath(lips, Qt::IntersectClip);
    // Volume: the lips bulge towards the flash and roll into shadow at the opening.
    const QRectF openingBox = opening.boundingRect(), outerBox = outer.boundingRect();
    // Skipped when there is no opening (occlusal views) or no band of lip above and below it. at
    // maps a y position to a gradient stop between 0 and 1.
    if (!opening.isEmpty() && outerBox.height() > openingBox.height()) {
        const auto at = [&](double y) { return clamp01((y - outerBox.top()) / outerBox.height()); };
        QLinearGradient volume(QPointF(0, outerBox.top()), QPointF(0, outerBox.bottom()));
        const QColor shade(70, 15, 25), light(255, 220, 220);
        volume.setColorAt(0, withAlpha(shade, 0.15));
        volume.setColorAt(at((outerBox.top() + openingBox.top()) / 2), withAlpha(light, 0.12));
        volume.setColorAt(at(openingBox.top()), withAlpha(shade, 0.35));
        volume.setColorAt(at(openingBox.bottom()), withAlpha(shade, 0.35));
        volume.setColorAt(at((outerBox.bottom() + openingBox.bottom()) / 2), withAlpha(light, 0.12));
        volume.setColorAt(1, withAlpha(shade, 0.15));
        painter.fillRect(outerBox, volume);
    }
    // Fine vertical lip lines and the wet inner rim.
    stipple(painter, outer.boundingRect(), 5000, ppm * 0.08, withAlpha(QColor(255, 220, 220), 0.12),
            withAlpha(QColor(110, 30, 40), 0.12), rng);
    // Blurred dark rim along the opening and a pale edge on the outer border.
    paintSoft(painter, 2, [&](QPainter &soft) {
        soft.strokePath(opening, QPen(withAlpha(QColor(120, 30, 40), 0.6), ppm * 2.5));
        soft.strokePath(outer, QPen(withAlpha(QColor(215, 150, 140), 0.7), ppm * 1.5));
    });
    painter.strokePath(opening, QPen(withAlpha(QColor(255, 235, 235), 0.3), ppm * 0.2));
    const QRectF box = outer.boundingRect();
    for (int i = 0; i < 8; ++i) {
        // Eight highlights in the middle half of the width, each within 2% to 8% of the top or
        // bottom of the box.
        const QPointF at(uniform(rng, box.left() + box.width() * 0.25, box.right() - box.width() * 0.25),
                         rng.generateDouble() < 0.5 ? box.top() + box.height() * uniform(rng, 0.02, 0.08)
                                                    : box.bottom() - box.height() * uniform(rng, 0.02, 0.08));
        QRadialGradient shine(at, ppm * 2.5);
        shine.setColorAt(0, withAlpha(Qt::white, 0.3));
        shine.setColorAt(1, withAlpha(Qt::white, 0));
        painter.save();
        painter.translate(at);
        // Squashes each round gradient into a streak 2.2 times wider than tall.
        painter.scale(2.2, 0.5);
        painter.translate(-at);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shine);
        painter.drawEllipse(at, ppm * 2.5, ppm * 2.5);
        painter.restore();
    }
    painter.restore();
}

// Clear plastic cheek retractors hooked into the mouth corners.
void paintRetractor(QPainter &painter, const QPointF &centre, double a, double b, int side, double ppm)
{
    // Points of an ellipse around centre, with semi-axes a·sx and b·sy, for angles −span to span
    // in radians. t = 0 is the mouth corner; side mirrors it to the left or right.
    const auto arc = [&](double sx, double sy, double span) {
        QPainterPath path;
        const int steps = 60;
        for (int i = 0; i <= steps; ++i) {
            const double t = -span + 2 * span * i / steps;
            const QPointF p(centre.x() + side * a * sx * std::cos(t), centre.y() + b * sy * std::sin(t));
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        return path;
    };
    // Wide, nearly clear flange strokes, then thin bright and dark lines along the plastic's
    // edges.
    const QPen flange(withAlpha(QColor(225, 232, 240), 0.1), ppm * 12, Qt::SolidLine, Qt::FlatCap);
    painter.strokePath(arc(1.1, 1.12, 0.75), flange);
    painter.strokePath(arc(1.02, 1.04, 0.8),
                       QPen(withAlpha(QColor(235, 240, 246), 0.12), ppm * 6, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(arc(0.99, 1.0, 0.8),
                       QPen(withAlpha(Qt::white, 0.55), ppm * 0.3, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(arc(1.045, 1.06, 0.78),
                       QPen(withAlpha(QColor(70, 80, 90), 0.2), ppm * 0.5, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(arc(1.06, 1.08, 0.55),
                       QPen(withAlpha(Qt::white, 0.5), ppm * 0.45, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(arc(1.19, 1.22, 0.7),
                       QPen(withAlpha(Qt::white, 0.3), ppm * 0.3, Qt::SolidLine, Qt::RoundCap));
}

// ----- Post-processing: the lens and the sensor.

// Separable box blur over all four channels (premultiplied or opaque images).
QImage boxBlur(const QImage &source, int radius)
{
    // Two passes of running sums, each window holding n = 2r + 1 pixels. Edge pixels repeat past
    // the border. Integer division rounds down: with radius 1, 254 + 255 + 255 = 764 gives 254.
    // The source must be a 32-bit format, since pixels are read as QRgb.
    const int w = source.width(), h = source.height(), n = 2 * radius + 1;
    QImage horizontal(w, h, source.format());
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(horizontal.scanLine(y));
        int r = 0, g = 0, b = 0, a = 0;
        for (int x = -radius; x <= radius; ++x) {
            const QRgb p = in[std::clamp(x, 0, w - 1)];
            r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p);
        }
        for (int x = 0; x < w; ++x) {
            // After writing x, the pixel leaving on the left is removed and the one entering on
            // the right added, so the window for x + 1 is [x + 1 − r, x + 1 + r].
            out[x] = qRgba(r / n, g / n, b / n, a / n);
            const QRgb gone = in[std::clamp(x - radius, 0, w - 1)],
                       come = in[std::clamp(x + radius + 1, 0, w - 1)];
            r += qRed(come) - qRed(gone), g += qGreen(come) - qGreen(gone), b += qBlue(come) - qBlue(gone);
            a += qAlpha(come) - qAlpha(gone);
        }
    }
    QImage result(w, h, source.format());
    // Four running totals (R, G, B, A) per column for the vertical pass.
    std::vector<int> sums(static_cast<size_t>(w) * 4, 0);
    const auto row = [&](int y) {
        return reinterpret_cast<const QRgb *>(horizontal.constScanLine(std::clamp(y, 0, h - 1)));
    };
    for (int y = -radius; y <= radius; ++y) {
        const QRgb *in = row(y);
        for (int x = 0; x < w; ++x) {
            sums[x * 4] += qRed(in[x]), sums[x * 4 + 1] += qGreen(in[x]), sums[x * 4 + 2] += qBlue(in[x]);
            sums[x * 4 + 3] += qAlpha(in[x]);
        }
    }
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const QRgb *gone = row(y - radius), *come = row(y + radius + 1);
        for (int x = 0; x < w; ++x) {
            out[x] = qRgba(sums[x * 4] / n, sums[x * 4 + 1] / n, sums[x * 4 + 2] / n, sums[x * 4 + 3] / n);
            sums[x * 4] += qRed(come[x]) - qRed(gone[x]);
            sums[x * 4 + 1] += qGreen(come[x]) - qGreen(gone[x]);
            sums[x * 4 + 2] += qBlue(come[x]) - qBlue(gone[x]);
            sums[x * 4 + 3] += qAlpha(come[x]) - qAlpha(gone[x]);
        }
    }
    return result;
}

// Plays the lens and the sensor. Each pixel mixes sharp and softened copies, fades towards a
// heavily blurred copy away from the focus, is darkened by the exposure and vignette, tinted, and
// given monochrome grain. rng makes three draws per pixel, after all drawing is done.
QImage developed(const QImage &raw, const Framing &framing, const QPointF &focus, QRandomGenerator &rng)
{
    const QImage sharp = raw.convertToFormat(QImage::Format_RGB32);
    const QImage soft = boxBlur(sharp, 1);
    // Two radius-5 passes give the defocused copy.
    const QImage defocused = boxBlur(boxBlur(sharp, 5), 5);
    QImage out(sharp.size(), QImage::Format_RGB32);
    const double w = sharp.width(), h = sharp.height();
    const double diagonal = std::hypot(w, h) / 2;
    for (int y = 0; y < sharp.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(sharp.constScanLine(y));
        const auto *f = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        const auto *d = reinterpret_cast<const QRgb *>(defocused.constScanLine(y));
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < sharp.width(); ++x) {
            // Distances are in units of the half-diagonal (1000 px for 1600×1200), with vertical
            // offsets stretched by 1.3. A pixel 675 px from the focus gets fromFocus 0.675,
            // smoothstep 0.5 and blur 0.425.
            const double fromFocus = std::hypot(x - focus.x(), (y - focus.y()) * 1.3) / diagonal;
            const double blur = 0.85 * smoothstep(0.35, 1.0, fromFocus);
            const double fromCentre = std::hypot(x - w / 2, y - h / 2) / diagonal;
            // A corner pixel (fromCentre 1) with vignette 0.45 receives 55% of the exposure.
            const double light = framing.exposure * (1 - framing.vignette * std::pow(fromCentre, 2.4));
            // Three uniform bytes summed and centred on their mean of 382.5 give a roughly
            // bell-shaped value within ±5.2; times 1.8 it shifts a pixel by at most about 9
            // levels, the same for all three channels.
            const double grain =
                (static_cast<double>(rng.bounded(256)) + rng.bounded(256) + rng.bounded(256) - 382.5) / 74.0;
            std::array<double, 3> channel = {};
            const std::array<int, 3> sv = {qRed(s[x]), qGreen(s[x]), qBlue(s[x])};
            const std::array<int, 3> fv = {qRed(f[x]), qGreen(f[x]), qBlue(f[x])};
            const std::array<int, 3> dv = {qRed(d[x]), qGreen(d[x]), qBlue(d[x])};
            for (size_t k = 0; k < 3; ++k) {
                // 45% sharp and 55% lightly blurred takes the hard edge off the vector drawing.
                const double crisp = 0.45 * sv[k] + 0.55 * fv[k];
                channel[k] = (crisp * (1 - blur) + dv[k] * blur) * light * framing.tint[k] + grain * 1.8;
            }
            o[x] = qRgb(std::clamp(int(std::lround(channel[0])), 0, 255),
                        std::clamp(int(std::lround(channel[1])), 0, 255),
                        std::clamp(int(std::lround(channel[2])), 0, 255));
        }
    }
    return out;
}

// ----- Occlusal views: the arch seen from above through a mirror.

struct OcclusalTooth
{
    const Tooth *tooth = nullptr;
    QPointF centre;   // screen
    double angle = 0; // screen angle of the mesio-distal axis, degrees
    double scale = 1; // pixels per millimetre
};

// Outlines in a unit box centred on the origin with +v labial; premolars are circles, molars
// rounded squares.
QPainterPath occlusalOutline(const Tooth &t)
{
    const double half = 0.5;
    QPainterPath path;
    switch (t.kind) {
    case Kind::Central:
    case Kind::Lateral: // incisal edge towards +v (labial), cingulum towards -v
        path.moveTo(-half, 0.32);
        path.quadTo(0, 0.5, half, 0.32);
        path.quadTo(0.52, 0.1, 0.22, -0.38);
        path.quadTo(0, -0.55, -0.22, -0.38);
        path.quadTo(-0.52, 0.1, -half, 0.32);
        break;
    case Kind::Canine:
        path.moveTo(-0.48, 0.1);
        path.quadTo(-0.3, 0.48, 0, 0.5);
        path.quadTo(0.3, 0.48, 0.48, 0.1);
        path.quadTo(0.42, -0.32, 0, -0.48);
        path.quadTo(-0.42, -0.32, -0.48, 0.1);
        break;
    case Kind::Premolar:
        path.addEllipse(QPointF(0, 0), 0.5, 0.5);
        break;
    case Kind::Molar:
        path.addRoundedRect(QRectF(-0.5, -0.5, 1, 1), 0.32, 0.32, Qt::AbsoluteSize);
        break;
    }
    return path;
}

// Works in tooth-local unit coordinates: moved to the centre, turned by the screen angle plus the
// crowding rotation, and scaled to 1.07 times the width by the depth. Fissures and highlights are
// clipped to the outline. The clip is switched off before the final stroke, so that stroke
// straddles the edge.
void paintOcclusalTooth(QPainter &painter, const OcclusalTooth &o, const QColor &enamel, bool amalgam,
                        QRandomGenerator &rng)
{
    const Tooth &t = *o.tooth;
    const double width = (t.s1 - t.s0) * o.scale * 1.07, depth = t.depth * o.scale;
    painter.save();
    painter.translate(o.centre);
    painter.rotate(o.angle + t.rotation);
    painter.scale(width, depth);
    const QPainterPath outline = occlusalOutline(t);
    const QColor base = enamelFor(t, enamel);
    QRadialGradient body(QPointF(0, 0.05), 0.62);
    body.setColorAt(0, scaled(base, 1.05));
    body.setColorAt(0.6, base);
    body.setColorAt(0.85, scaled(mix(base, QColor(200, 170, 120), 0.3), 0.85));
    body.setColorAt(1, scaled(base, 0.6));
    painter.fillPath(outline, body);
    painter.setClipPath(outline);
    // Marginal ridges catch the light just inside the outline.
    painter.save();
    // Scaling about the tooth centre draws the ridge ring at 82% of the outline.
    painter.scale(0.82, 0.82);
    painter.strokePath(outline, QPen(withAlpha(Qt::white, 0.22), 0.09));
    painter.restore();
    // Pen widths are in unit coordinates, so dividing by the larger pixel size turns line into
    // about one pixel; a 60 px tooth gets line = 1/60.
    const double line = 1.0 / std::max(width, depth);
    const QColor fissure = withAlpha(QColor(120, 90, 60), 0.45);
    const auto cusp = [&](double u, double v, double r) {
        QRadialGradient g(QPointF(u, v), r);
        g.setColorAt(0, withAlpha(Qt::white, 0.55));
        g.setColorAt(1, withAlpha(Qt::white, 0));
        painter.fillRect(QRectF(u - r, v - r, 2 * r, 2 * r), g);
    };
    switch (t.kind) {
    case Kind::Central:
    case Kind::Lateral: {
        QPainterPath edge;
        edge.moveTo(-0.42, 0.3);
        edge.quadTo(0, 0.42, 0.42, 0.3);
        painter.strokePath(edge, QPen(withAlpha(QColor(175, 170, 160), 0.8), line * 5));
        painter.strokePath(edge.translated(0, -0.06), QPen(withAlpha(Qt::white, 0.5), line * 3));
        QRadialGradient fossa(QPointF(0, -0.05), 0.3);
        fossa.setColorAt(0, withAlpha(QColor(150, 120, 80), 0.3));
        fossa.setColorAt(1, withAlpha(QColor(150, 120, 80), 0));
        painter.fillRect(QRectF(-0.5, -0.5, 1, 1), fossa);
        break;
    }
    case Kind::Canine: {
        cusp(0, 0.2, 0.25);
        QPainterPath ridge;
        ridge.moveTo(-0.4, 0.15);
        ridge.lineTo(0, 0.22);
        ridge.lineTo(0.4, 0.15);
        ridge.moveTo(0, 0.22);
        ridge.lineTo(0, -0.35);
        painter.strokePath(ridge, QPen(withAlpha(Qt::white, 0.35), line * 4));
        break;
    }
    case Kind::Premolar: {
        cusp(0, 0.22, 0.3);
        cusp(0, -0.25, 0.22);
        QPainterPath groove;
        groove.moveTo(-0.3, 0.02);
        groove.quadTo(0, -0.06, 0.3, 0.02);
        painter.strokePath(groove, QPen(fissure, line * 4.5));
        break;
    }
    case Kind::Molar: {
        for (const QPointF at :
             {QPointF(-0.25, 0.25), QPointF(0.25, 0.25), QPointF(-0.25, -0.25), QPointF(0.25, -0.22)})
            cusp(at.x(), at.y(), 0.28);
        QPainterPath groove;
        groove.moveTo(-0.38, 0.04);
        groove.cubicTo(-0.15, -0.05, 0.1, 0.08, 0.38, -0.02);
        groove.moveTo(0.02, 0.02);
        groove.quadTo(0.05, 0.25, 0.02, 0.45);
        groove.moveTo(-0.05, 0.0);
        groove.quadTo(-0.12, -0.25, -0.2, -0.42);
        painter.strokePath(groove, QPen(fissure, line * 5));
        if (amalgam) {
            QPainterPath filling;
            filling.setFillRule(Qt::WindingFill);
            filling.addEllipse(QPointF(0, 0.02), 0.3, 0.15);
            filling.addEllipse(QPointF(0.02, 0.2), 0.09, 0.2);
            filling.addEllipse(QPointF(-0.12, -0.2), 0.09, 0.2);
            // simplified merges the three ellipses into one outline, so the stroke traces only its
            // outer edge.
            filling = filling.simplified();
            QLinearGradient metal(QPointF(-0.3, -0.3), QPointF(0.3, 0.3));
            metal.setColorAt(0, QColor(170, 172, 176));
            metal.setColorAt(0.5, QColor(95, 98, 104));
            metal.setColorAt(1, QColor(60, 62, 68));
            painter.fillPath(filling, metal);
            painter.strokePath(filling, QPen(withAlpha(QColor(60, 50, 40), 0.7), line * 3));
            cusp(-0.05, -0.02, 0.12);
        }
        break;
    }
    }
    // A random faint white wash of up to 4% varies the brightness from tooth to tooth and takes
    // one draw per tooth.
    painter.fillRect(QRectF(-0.6, -0.6, 1.2, 1.2), withAlpha(Qt::white, uniform(rng, 0.0, 0.04)));
    painter.setClipping(false);
    painter.strokePath(outline, QPen(withAlpha(QColor(80, 50, 35), 0.28), line * 2));
    painter.restore();
}

} // namespace

// size is the size of every picture paint returns.
MouthPainter::MouthPainter(QSize size)
    : m_size(size)
{}

namespace {

// Makes eight draws from rng, in a fixed order: centre x, centre y, roll, exposure, warmth, gum
// shift, vignette, scale. A warmth of 0.03 gives a tint of (1.03, 1, 0.961). ppm is 29 × zoom
// within ±4%, so zoom 2 gives about 56 to 60.
Framing framingFor(const MouthPainter::Shot &shot, const QSize &size, QRandomGenerator &rng)
{
    Framing f;
    f.centre =
        QPointF(size.width() / 2.0 + uniform(rng, -30, 30), size.height() / 2.0 + uniform(rng, -25, 25));
    f.roll = uniform(rng, -2.5, 2.5);
    f.exposure = uniform(rng, 0.96, 1.06);
    const double warm = uniform(rng, -0.025, 0.035);
    f.tint = {1 + warm, 1.0, 1 - warm * 1.3};
    f.gumRed = uniform(rng, -0.08, 0.08);
    f.vignette = uniform(rng, 0.38, 0.55);
    f.ppm = 29 * shot.zoom * uniform(rng, 0.96, 1.04);
    return f;
}

QColor gumFor(const MouthPainter::Shot &shot, const Framing &framing)
{
    // gumRed 0.05 blends 10% towards a deeper red; −0.05 blends 10% towards a pale pink.
    return framing.gumRed > 0 ? mix(shot.patient.gum, QColor(205, 80, 90), framing.gumRed * 2)
                              : mix(shot.patient.gum, QColor(240, 190, 185), -framing.gumRed * 2);
}

// Builds the upper and then the lower teeth from anatomyRng, aims the camera, and rolls the scene
// about the image centre. It then paints skin, the mouth opening with cavity and tongue, lower
// crowns, brackets and gum, upper crowns, brackets and gum, corridor shadows, lips and retractors.
// The lower arch goes first so that upper crowns and gum overlap it.
void paintFacial(QPainter &painter, const MouthPainter::Shot &shot, const QSize &size, const Framing &framing,
                 QRandomGenerator &anatomyRng, QRandomGenerator &rng)
{
    const bool smile = shot.view == MouthPainter::View::Smile;
    const auto upperTeeth = buildTeeth(true, shot.patient, anatomyRng);
    const auto lowerTeeth = buildTeeth(false, shot.patient, anatomyRng);
    const ArchCurve upperArch(20, 0, 1.0);
    // The lower arch turns sooner (sigma 17), is 2% narrower and sits 2.3 mm further back.
    const ArchCurve lowerArch(17, 2.3, 0.98);

    Camera camera;
    camera.yaw = shot.yawDegrees * kPi / 180;
    camera.ppm = framing.ppm * (smile ? 1.05 : 1.0);
    camera.centre = framing.centre;
    // Centres the picture vertically on the bite: half the opening, raised a little more for a
    // smile.
    camera.focusY = shot.openMm / 2 + (smile ? -2.0 : -0.5);
    if (std::abs(shot.yawDegrees) > 1) {
        // Centre the lateral view on the premolars of the side turned towards the camera.
        const int side = shot.yawDegrees > 0 ? 1 : -1;
        const QPointF p = upperArch.at(27);
        const double x = p.x() * side, z = p.y();
        // The x of the rotated point at arc length 27 mm, by the same formula as Camera::project,
        // so those premolars land on the frame centre.
        camera.focusX = x * std::cos(camera.yaw) + (z - camera.pivotZ) * std::sin(camera.yaw);
    } else {
        camera.focusX = shot.focusXMm;
    }
    const double ppm = camera.ppm;
    // Reaches 200 px beyond each side of the image, so the roll cannot expose a corner.
    const QRectF frame(-200, -200, size.width() + 400, size.height() + 400);

    painter.save();
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(framing.roll);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);
    paintSkin(painter, frame, rng);

    // The mouth opening: wide and square with retractors, a crescent in a smile.
    const QPointF mouthCentre(framing.centre.x(), framing.centre.y() + (smile ? -ppm * 1.0 : 0));
    // Semi-axes grow once zoom passes 1.25, where 0.8 × zoom exceeds 1, so a close-up's opening
    // still fills the frame.
    double a = size.width() * 0.47 * uniform(rng, 0.96, 1.06) * std::max(1.0, shot.zoom * 0.8);
    double b = size.height() * 0.37 * uniform(rng, 0.95, 1.08) * std::max(1.0, shot.zoom * 0.85);
    QPainterPath opening;
    QPainterPath lipsOuter;
    if (smile) {
        // Lips relaxed around a wide smile: they cover most of the gingiva.
        b = (camera.project(0, 3.5 + shot.openMm, 0).y() - camera.project(0, -12.5, 0).y()) / 2;
        a = size.width() * 0.46;
        opening = superellipse(QPointF(mouthCentre.x(), camera.project(0, (shot.openMm - 9) / 2, 0).y()), a,
                               b, 2.3);
        lipsOuter = superellipse(QPointF(mouthCentre.x(), camera.project(0, (shot.openMm - 9) / 2, 0).y()),
                                 a * 1.12, b * 2.1, 2.2);
    } else {
        opening = superellipse(mouthCentre, a, b, 2.8);
        lipsOuter = superellipse(mouthCentre, a * 1.1, b * 1.22, 2.6);
    }

    painter.save();
    painter.setClipPath(opening, Qt::IntersectClip);
    QRadialGradient cheek(mouthCentre, a);
    cheek.setColorAt(0, QColor(150, 55, 65));
    cheek.setColorAt(0.6, QColor(110, 35, 45));
    cheek.setColorAt(1, QColor(60, 15, 20));
    painter.fillRect(frame, cheek);

    // The mouth behind the teeth.
    const double occlusal = camera.project(0, shot.openMm / 2 - 0.8, 0).y();
    const double cavityHeight = (shot.openMm + 9) * ppm;
    // The cavity glow is centred 20 mm behind the front teeth, so in a lateral view it moves with
    // the yaw.
    QRadialGradient cavity(QPointF(camera.project(0, 0, 20).x(), occlusal), 1);
    cavity.setColorAt(0, QColor(70, 22, 26));
    cavity.setColorAt(0.6, QColor(38, 10, 12));
    cavity.setColorAt(1, QColor(20, 5, 6, 0));
    painter.save();
    painter.translate(camera.project(0, 0, 20).x(), occlusal);
    painter.scale(a * 1.25, cavityHeight * 0.9);
    painter.translate(-camera.project(0, 0, 20).x(), -occlusal);
    painter.fillRect(QRectF(camera.project(0, 0, 20).x() - 1, occlusal - 1, 2, 2), cavity);
    painter.restore();
    // A tongue only shows when the arches are more than 1.5 mm apart.
    if (shot.openMm > 1.5) {
        const QPointF tongue = camera.project(0, shot.openMm * 0.75, 14);
        QRadialGradient g(tongue, 1);
        g.setColorAt(0, QColor(196, 96, 104));
        g.setColorAt(0.7, QColor(150, 60, 70));
        g.setColorAt(1, QColor(60, 18, 22, 0));
        painter.save();
        painter.translate(tongue);
        painter.scale(ppm * 22, ppm * (shot.openMm * 0.7 + 2));
        painter.translate(-tongue);
        painter.fillRect(QRectF(tongue.x() - 1, tongue.y() - 1, 2, 2), g);
        painter.restore();
    }

    const QColor gum = gumFor(shot, framing);
    auto lower = layoutArch(lowerTeeth, lowerArch, camera, shot.openMm);
    // Crowns extend 3 mm past the margin; the gum painted after them hides that part behind a
    // scalloped edge.
    for (const FacialCrown &c : lower)
        paintFacialCrown(painter, c, shot.patient.enamel, crownLight(c), false);
    if (shot.brackets)
        paintBrackets(painter, lower, shot.ligature, ppm);
    if (!lower.empty()) {
        paintGum(painter, gumShape(lower, false, frame.bottom(), ppm), lower, false, gum, frame, ppm, rng);
    }
    auto upper = layoutArch(upperTeeth, upperArch, camera, 0);
    for (const FacialCrown &c : upper) {
        // Only the upper tooth on side −1 whose index matches compositeTooth gets the patch.
        const bool composite = c.tooth->side == -1 && c.tooth->index == shot.compositeTooth;
        paintFacialCrown(painter, c, shot.patient.enamel, crownLight(c), composite);
    }
    if (shot.brackets)
        paintBrackets(painter, upper, shot.ligature, ppm);
    // There is no emptiness check here; when no upper crown is visible, paintGum returns early on
    // the empty area.
    paintGum(painter, gumShape(upper, true, frame.top(), ppm), upper, true, gum, frame, ppm, rng);

    // The buccal corridors and the vestibule fall into shadow away from the flash.
    QLinearGradient corridor(QPointF(mouthCentre.x() - a, 0), QPointF(mouthCentre.x() + a, 0));
    // At a yaw of 32°, near is 0.8. The left stops rise to 0.8 and 0.41, while the right ones ease
    // to 0.25 and 0.6, leaving the side turned towards the camera lighter.
    const double near = std::clamp(shot.yawDegrees / 40.0, -1.0, 1.0);
    corridor.setColorAt(0, withAlpha(QColor(15, 4, 5), 0.8 - 0.25 * std::max(0.0, -near)));
    corridor.setColorAt(0.2, withAlpha(QColor(15, 4, 5), 0.25 + 0.2 * std::max(0.0, near)));
    corridor.setColorAt(0.38, withAlpha(QColor(15, 4, 5), 0.0));
    corridor.setColorAt(0.62, withAlpha(QColor(15, 4, 5), 0.0));
    corridor.setColorAt(0.8, withAlpha(QColor(15, 4, 5), 0.25 + 0.2 * std::max(0.0, -near)));
    corridor.setColorAt(1, withAlpha(QColor(15, 4, 5), 0.8 - 0.25 * std::max(0.0, near)));
    painter.fillRect(frame, corridor);
    // Drawn while the opening clip is still active, so only the inner side of this blurred stroke
    // darkens the mouth's edge.
    paintSoft(painter, 3, [&](QPainter &soft) {
        soft.strokePath(opening,
                        QPen(withAlpha(QColor(60, 10, 15), smile ? 0.5 : 0.8), ppm * (smile ? 2.0 : 5.0)));
    });
    // Removes the opening clip, so the lips can be painted outside it.
    painter.restore();

    paintLips(painter, opening, lipsOuter, mouthCentre, ppm, rng);
    if (!smile) {
        const bool lateral = std::abs(shot.yawDegrees) > 1;
        for (const int side : {-1, 1}) {
            // In a lateral view the far retractor is left out half the time; the draw is made only
            // for the far side.
            if (lateral && side != (shot.yawDegrees > 0 ? 1 : -1) && rng.generateDouble() < 0.5)
                continue;
            paintRetractor(painter, mouthCentre, a, b, side, ppm);
        }
    }
    painter.restore();
}

// Lays one arch flat as seen in a mirror from above. Each tooth sits at its arch midpoint, turned
// along the tangent. The soft tissue is drawn through paintSoft first, then sulcus shadows, the
// crowns, a shadow towards the throat, and the lip across the front.
void paintOcclusal(QPainter &painter, const MouthPainter::Shot &shot, const QSize &size,
                   const Framing &framing, QRandomGenerator &anatomyRng, QRandomGenerator &rng)
{
    const bool upper = shot.view == MouthPainter::View::OcclusalUpper;
    const auto upperTeeth = buildTeeth(true, shot.patient, anatomyRng);
    const auto lowerTeeth = buildTeeth(false, shot.patient, anatomyRng);
    const auto &teeth = upper ? upperTeeth : lowerTeeth;
    const ArchCurve arch = upper ? ArchCurve(20, 0, 1.0) : ArchCurve(17, 0, 0.98);
    const double ppm = framing.ppm * 0.7;
    const double flip = upper ? 1.0 : -1.0; // the incisors sit at the top for the upper arch
    // The incisors sit 21 mm from the centre, so the arch's depth of about 40 mm falls around the
    // frame centre; flip mirrors depth for the lower arch.
    const QPointF origin(framing.centre.x(), framing.centre.y() - flip * 21 * ppm);
    const auto toScreen = [&](double x, double z) {
        return QPointF(origin.x() + x * ppm, origin.y() + flip * z * ppm);
    };
    const QRectF frame(-200, -200, size.width() + 400, size.height() + 400);

    painter.save();
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(framing.roll);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);

    QRadialGradient cheek(framing.centre, size.width() * 0.6);
    cheek.setColorAt(0, QColor(170, 70, 80));
    cheek.setColorAt(0.8, QColor(110, 35, 45));
    cheek.setColorAt(1, QColor(60, 18, 24));
    painter.fillRect(frame, cheek);

    // Outer (buccal) and inner (lingual) outlines of the dental arch.
    double end = 0;
    // end is the last contact plus 1.5 mm, so the outlines wrap slightly past the last molar.
    for (const Tooth &t : teeth)
        end = std::max(end, t.s1 + 1.5);
    QPolygonF outer, inner;
    for (const int side : {-1, 1}) {
        QPolygonF outerSide, innerSide;
        for (double s = 0; s <= end; s += 0.5) {
            const QPointF p = arch.at(s);
            const double theta = arch.tangentAngle(s);
            const double nx = std::sin(theta) * side, nz = -std::cos(theta);
            const double x = p.x() * side;
            outerSide << toScreen(x + nx * 7.5, p.y() + nz * 7.5);
            innerSide << toScreen(x - nx * 6.0, p.y() - nz * 6.0);
        }
        // Reversing side −1 makes each polygon run from one molar, through the midline, to the
        // other molar without crossing itself.
        if (side == -1) {
            std::reverse(outerSide.begin(), outerSide.end());
            std::reverse(innerSide.begin(), innerSide.end());
        }
        outer << outerSide;
        inner << innerSide;
    }
    const QColor gum = gumFor(shot, framing);
    QPainterPath ridge;
    ridge.addPolygon(outer);
    // Closed 70 mm beyond the ends, towards the throat, so the gum fill covers everything behind
    // the arch.
    ridge.lineTo(outer.last() + QPointF(0, flip * ppm * 70));
    ridge.lineTo(outer.first() + QPointF(0, flip * ppm * 70));
    ridge.closeSubpath();
    const auto tissue = [&](QPainter &soft) {
        QRadialGradient gumFill(toScreen(0, 18), ppm * 40);
        gumFill.setColorAt(0, gum);
        gumFill.setColorAt(0.75, mix(gum, QColor(190, 80, 90), 0.4));
        gumFill.setColorAt(1, QColor(130, 40, 50));
        soft.fillPath(ridge, gumFill);
        soft.save();

        QPainterPath middle;
        middle.addPolygon(inner);
        middle.lineTo(inner.last() + QPointF(0, flip * ppm * 70));
        middle.lineTo(inner.first() + QPointF(0, flip * ppm * 70));
        middle.closeSubpath();
        soft.setClipPath(middle, Qt::IntersectClip);
        if (upper) {
            QLinearGradient palate(toScreen(0, 2), toScreen(0, 48));
            palate.setColorAt(0, mix(gum, QColor(235, 170, 170), 0.3));
            palate.setColorAt(0.5, mix(gum, QColor(200, 110, 120), 0.4));
            palate.setColorAt(0.8, QColor(170, 70, 85));
            palate.setColorAt(1, QColor(70, 20, 28));
            soft.fillRect(frame, palate);
            QRadialGradient vault(toScreen(0, 24), ppm * 14);
            vault.setColorAt(0, withAlpha(QColor(90, 30, 40), 0.35));
            vault.setColorAt(1, withAlpha(QColor(90, 30, 40), 0));
            soft.fillRect(frame, vault);
            // Rugae behind the incisors and the median raphe.
            for (const int side : {-1, 1}) {
                for (int i = 0; i < 4; ++i) {
                    QPainterPath ruga;
                    // Rugae come from anatomyRng after both arches are built, so they match in
                    // every shot of the patient.
                    const double z = 9 + i * 3.2 + uniform(anatomyRng, -0.4, 0.4);
                    ruga.moveTo(toScreen(side * 1.2, z));
                    ruga.cubicTo(toScreen(side * 4, z - 1.8), toScreen(side * 6.5, z + 1.5),
                                 toScreen(side * (9 + i), z + 0.5));
                    soft.strokePath(ruga, QPen(withAlpha(QColor(245, 190, 185), 0.5), ppm * 1.1,
                                               Qt::SolidLine, Qt::RoundCap));
                    soft.strokePath(
                        ruga.translated(0, ppm * 0.6),
                        QPen(withAlpha(QColor(140, 50, 60), 0.35), ppm * 0.5, Qt::SolidLine, Qt::RoundCap));
                }
            }
            QPainterPath raphe;
            raphe.moveTo(toScreen(0, 8));
            raphe.lineTo(toScreen(0, 42));
            soft.strokePath(raphe, QPen(withAlpha(QColor(250, 210, 205), 0.3), ppm * 0.6));
            QRadialGradient papilla(toScreen(0, 8.5), ppm * 2.2);
            papilla.setColorAt(0, withAlpha(QColor(245, 180, 180), 0.8));
            papilla.setColorAt(1, withAlpha(QColor(245, 180, 180), 0));
            soft.fillRect(frame, papilla);
        } else {
            soft.fillRect(frame, QColor(60, 16, 22));
            const QPointF tongue = toScreen(0, 26);
            QRadialGradient g(tongue, 1);
            g.setColorAt(0, QColor(210, 120, 125));
            g.setColorAt(0.75, QColor(180, 85, 95));
            g.setColorAt(1, QColor(120, 40, 50));
            QPainterPath body;
            body.addEllipse(tongue, ppm * 17, ppm * 22);
            soft.save();
            soft.translate(tongue);
            soft.scale(ppm * 17, ppm * 22);
            soft.translate(-tongue);
            soft.fillRect(QRectF(tongue.x() - 1, tongue.y() - 1, 2, 2), g);
            soft.restore();
            soft.save();
            soft.setClipPath(body, Qt::IntersectClip);
            // This stipple is blurred with the layer; a second, sharp pass on the main painter
            // follows below.
            stipple(soft, body.boundingRect(), 7000, ppm * 0.12, withAlpha(QColor(250, 200, 200), 0.18),
                    withAlpha(QColor(120, 40, 50), 0.14), rng);
            QPainterPath groove;
            groove.moveTo(toScreen(0, 10));
            groove.quadTo(toScreen(0.6, 25), toScreen(0, 44));
            soft.strokePath(groove, QPen(withAlpha(QColor(120, 40, 50), 0.35), ppm * 0.8));
            soft.restore();
        }
        soft.restore();
        // Lingual gingiva hugging the teeth.
        QPainterPath innerLine;
        innerLine.addPolygon(inner);
        // Drawn after the clip is restored, so the lingual gingiva straddles the inner outline.
        soft.strokePath(innerLine, QPen(withAlpha(mix(gum, QColor(240, 180, 175), 0.2), 0.9), ppm * 3.5,
                                        Qt::SolidLine, Qt::RoundCap));
    };
    paintSoft(painter, 2, tissue);
    if (!upper) {
        QPainterPath body;
        body.addEllipse(toScreen(0, 26), ppm * 16, ppm * 21);
        painter.save();
        painter.setClipPath(body, Qt::IntersectClip);
        stipple(painter, body.boundingRect(), 6000, ppm * 0.1, withAlpha(QColor(250, 200, 200), 0.14),
                withAlpha(QColor(120, 40, 50), 0.1), rng);
        painter.restore();
    }

    std::vector<OcclusalTooth> placed;
    for (const Tooth &t : teeth) {
        const double s = (t.s0 + t.s1) / 2;
        const QPointF p = arch.at(s);
        const double theta = arch.tangentAngle(s);
        OcclusalTooth o;
        o.tooth = &t;
        o.centre = toScreen(p.x() * t.side, p.y());
        // Screen direction of a 1 mm step along the tangent, which turns the tooth's mesio-distal
        // axis into a screen angle.
        const QPointF tangent =
            toScreen(p.x() * t.side + std::cos(theta) * t.side, p.y() + std::sin(theta)) - o.centre;
        // Local +v must point out of the arch (labial/buccal).
        o.angle = std::atan2(tangent.y(), tangent.x()) * 180 / kPi;
        // A rotation by the angle sends local +v to screen y = cos(angle). If that sign differs
        // from the outward normal's screen y, the tooth would face into the arch, so it is turned
        // by 180°.
        const double outwardY = flip * -std::cos(theta);
        const double rotatedVy = std::cos(o.angle * kPi / 180);
        if ((outwardY > 0) != (rotatedVy > 0))
            o.angle += 180;
        o.scale = ppm;
        placed.push_back(o);
    }
    // The gingiva rises around each crown and darkens into the sulcus.
    paintSoft(painter, 2, [&](QPainter &soft) {
        for (const OcclusalTooth &o : placed) {
            soft.save();
            soft.translate(o.centre);
            soft.rotate(o.angle + o.tooth->rotation);
            soft.scale((o.tooth->s1 - o.tooth->s0) * o.scale * 1.25, o.tooth->depth * o.scale * 1.25);
            soft.fillPath(occlusalOutline(*o.tooth), withAlpha(QColor(90, 20, 30), 0.55));
            soft.restore();
        }
    });
    for (const OcclusalTooth &o : placed) {
        // Only the lower tooth on side +1 whose index matches amalgamTooth gets the filling;
        // paintOcclusalTooth draws it only on molars.
        const bool amalgam = !upper && o.tooth->side == 1 && o.tooth->index == shot.amalgamTooth;
        paintOcclusalTooth(painter, o, shot.patient.enamel, amalgam, rng);
    }

    // Shadow towards the throat and along the cheeks; the lip at the front edge.
    QLinearGradient depthShade(toScreen(0, 20), toScreen(0, 56));
    depthShade.setColorAt(0, withAlpha(QColor(20, 5, 6), 0));
    depthShade.setColorAt(1, withAlpha(QColor(20, 5, 6), 0.7));
    painter.fillRect(frame, depthShade);
    QPainterPath lip;
    // The lip strip lies 9.5 mm in front of the incisors and reaches 30 mm further out. Passing an
    // empty opening skips the lip volume gradient.
    const double lipY = toScreen(0, -9.5).y();
    lip.moveTo(frame.left(), lipY - flip * ppm * 30);
    lip.lineTo(frame.left(), lipY + flip * ppm * 4);
    lip.quadTo(QPointF(framing.centre.x(), lipY - flip * ppm * 2),
               QPointF(frame.right(), lipY + flip * ppm * 4));
    lip.lineTo(frame.right(), lipY - flip * ppm * 30);
    lip.closeSubpath();
    paintLips(painter, QPainterPath(), lip, QPointF(framing.centre.x(), lipY), ppm, rng);
    painter.restore();
}

} // namespace

QImage MouthPainter::paint(const Shot &shot) const
{
    // Anatomy depends on the patient name alone, and everything else on the file name, so the
    // framing draws come first.
    QRandomGenerator anatomyRng(stableSeed(shot.patient.name));
    QRandomGenerator rng(stableSeed(shot.fileName));
    const Framing framing = framingFor(shot, m_size, rng);
    QImage canvas(m_size, QImage::Format_ARGB32_Premultiplied);
    // An opaque black fill means every pixel has full alpha before conversion in developed.
    canvas.fill(Qt::black);
    {
        // The painter is scoped so that it ends before developed reads the canvas.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (shot.view == View::OcclusalUpper || shot.view == View::OcclusalLower)
            paintOcclusal(painter, shot, m_size, framing, anatomyRng, rng);
        else
            paintFacial(painter, shot, m_size, framing, anatomyRng, rng);
    }
    return developed(canvas, framing, framing.centre, rng);
}
