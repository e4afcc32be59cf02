// Writes the demo photographs (assets/demo/*.jpg) and the logo (assets/icons/logo-transparent.png)
// into the given assets folder. The output depends only on the file names, so running it again
// reproduces the committed files byte for byte on the same tool chain.
#include "logo_painter.h"
#include "mouth_painter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

#include <vector>

namespace {

// Size ceiling for each photograph, 184320 bytes; encodeJpeg lowers the quality until a file fits.
constexpr qint64 kJpegBudget = 180 * 1024;
const QSize kPhotoSize(1600, 1200);

using View = MouthPainter::View;
using Shot = MouthPainter::Shot;
using Patient = MouthPainter::Patient;

// crowding scales the extra rotation that buildTeeth gives to crowded incisors. The name seeds the
// anatomy generator in MouthPainter::paint, so every shot of one patient shows the same teeth.
Patient claire(double crowding)
{
    return {QStringLiteral("claire"), QColor(232, 220, 192), QColor(231, 150, 150), 0.0, crowding};
}
Patient hugo()
{
    return {QStringLiteral("hugo"), QColor(226, 206, 164), QColor(214, 128, 130), 0.0, 0.25};
}
Patient camille()
{
    return {QStringLiteral("camille"), QColor(242, 236, 222), QColor(236, 160, 162), 1.8, 0.0};
}

Shot shot(const QString &name, const Patient &patient, View view)
{
    Shot s;
    s.fileName = name;
    s.patient = patient;
    s.view = view;
    return s;
}

// A positive yaw centres the view on the premolars of side +1 (image right), a negative one on
// side -1; zoom scales the pixels per millimetre.
Shot lateral(const QString &name, const Patient &patient, double yaw, double zoom = 1.0)
{
    Shot s = shot(name, patient, View::Lateral);
    s.yawDegrees = yaw;
    s.zoom = zoom;
    return s;
}

// focusX shifts a frontal view sideways, in arch millimetres. open lowers the lower arch by that
// many millimetres, and above 1.5 a tongue shows through the gap.
Shot closeUp(const QString &name, const Patient &patient, double zoom, double focusX, double open = 0)
{
    Shot s = shot(name, patient, View::Frontal);
    s.zoom = zoom;
    s.focusXMm = focusX;
    s.openMm = open;
    return s;
}

// Takes the shot by value, so it can wrap the result of any of the helpers above.
Shot withBrackets(Shot s, const QColor &ligature)
{
    s.brackets = true;
    s.ligature = ligature;
    return s;
}

// The visits of the demo patients: a first orthodontic record set for Claire, two visits with fixed
// appliances and a final check; a restored patient (Hugo) and a patient with a diastema (Camille).
std::vector<Shot> demoShots()
{
    // Four crowding levels, one per visit of the first patient, falling from 1.0 at the first
    // visit to 0 at the last.
    const Patient c1 = claire(1.0), c2 = claire(0.6), c3 = claire(0.25), c4 = claire(0.0);
    const QColor grey(196, 198, 206), blue(90, 140, 210);
    std::vector<Shot> shots = {
        shot(QStringLiteral("claire_v1_02.jpg"), c1, View::Frontal),
        lateral(QStringLiteral("claire_v1_03.jpg"), c1, -32),
        lateral(QStringLiteral("claire_v1_04.jpg"), c1, 32),
        shot(QStringLiteral("claire_v1_05.jpg"), c1, View::OcclusalUpper),
        shot(QStringLiteral("claire_v1_06.jpg"), c1, View::OcclusalLower),
        closeUp(QStringLiteral("claire_v1_07.jpg"), c1, 2.0, 0),
        closeUp(QStringLiteral("claire_v1_08.jpg"), c1, 1.0, 0, 6),
        closeUp(QStringLiteral("claire_v1_09.jpg"), c1, 1.9, 17),
        shot(QStringLiteral("claire_v1_10.jpg"), c1, View::Smile),
        lateral(QStringLiteral("claire_v1_11.jpg"), c1, 22, 1.35),
        closeUp(QStringLiteral("claire_v1_12.jpg"), c1, 1.5, -11, 2.5),
        withBrackets(shot(QStringLiteral("claire_v2_01.jpg"), c2, View::Frontal), grey),
        withBrackets(lateral(QStringLiteral("claire_v2_02.jpg"), c2, 32), grey),
        withBrackets(lateral(QStringLiteral("claire_v2_03.jpg"), c2, -32), grey),
        shot(QStringLiteral("claire_v2_04.jpg"), c2, View::OcclusalUpper),
        shot(QStringLiteral("claire_v2_05.jpg"), c2, View::OcclusalLower),
        withBrackets(closeUp(QStringLiteral("claire_v2_06.jpg"), c2, 2.0, 0), grey),
        withBrackets(shot(QStringLiteral("claire_v3_01.jpg"), c3, View::Frontal), blue),
        withBrackets(lateral(QStringLiteral("claire_v3_02.jpg"), c3, -30), blue),
        withBrackets(lateral(QStringLiteral("claire_v3_03.jpg"), c3, 30), blue),
        shot(QStringLiteral("claire_v3_04.jpg"), c3, View::OcclusalUpper),
        withBrackets(closeUp(QStringLiteral("claire_v3_05.jpg"), c3, 1.9, 8), blue),
        shot(QStringLiteral("claire_v3_06.jpg"), c3, View::OcclusalLower),
        withBrackets(shot(QStringLiteral("claire_v3_07.jpg"), c3, View::Smile), blue),
        withBrackets(closeUp(QStringLiteral("claire_v3_08.jpg"), c3, 1.0, 0, 4), blue),
        shot(QStringLiteral("claire_v4_01.jpg"), c4, View::Frontal),
        shot(QStringLiteral("claire_v4_02.jpg"), c4, View::Smile),
        lateral(QStringLiteral("claire_v4_03.jpg"), c4, 28),
        closeUp(QStringLiteral("hugo_01.jpg"), hugo(), 1.25, -6),
        shot(QStringLiteral("hugo_02.jpg"), hugo(), View::OcclusalLower),
        shot(QStringLiteral("camille_01.jpg"), camille(), View::Smile),
        shot(QStringLiteral("camille_02.jpg"), camille(), View::Frontal),
        shot(QStringLiteral("camille_03.jpg"), camille(), View::OcclusalUpper),
    };
    // Gives the one patient matched here a composite on the upper tooth at index 1 of side -1 and
    // an amalgam in the lower tooth at index 5 of side +1; MouthPainter draws each only at that
    // position.
    for (Shot &s : shots) {
        if (s.patient.name == QLatin1String("hugo")) {
            s.compositeTooth = 1;
            s.amalgamTooth = 5;
        }
    }
    return shots;
}

// The highest quality that keeps the file within budget; optimised Huffman tables are deterministic.
QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    // Tries qualities 90, 87 and so on down to 51, at most fourteen encodings. If even 51 is over
    // budget, the loop runs out and that last, oversized encoding is returned.
    for (int quality = 90; quality >= 50; quality -= 3) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        // Optimised Huffman tables make the file smaller without changing a pixel.
        writer.setOptimizedWrite(true);
        // A failed encode returns an empty array, and main reports it as a write error.
        if (!writer.write(image))
            return {};
        if (bytes.size() <= kJpegBudget)
            break;
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A file that cannot be opened and a short write both count as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    // The logo's QFont and text path need a GUI application object, and it must exist before
    // anything is painted.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: demo-assets <assets folder> [file name…]\n";
        return 2;
    }
    const QDir assets(args.at(1));
    // Extra arguments name the only photographs to write; with none, all of them are written. The
    // logo is written in either case.
    const QStringList only = args.mid(2);
    // mkpath also succeeds when the folder already exists, so a run over an existing assets folder
    // goes ahead.
    if (!assets.mkpath(QStringLiteral("demo")) || !assets.mkpath(QStringLiteral("icons"))) {
        err << "demo-assets: cannot create folders in " << assets.absolutePath() << "\n";
        return 1;
    }
    const MouthPainter painter(kPhotoSize);
    qint64 total = 0;
    for (const Shot &s : demoShots()) {
        if (!only.isEmpty() && !only.contains(s.fileName))
            continue;
        // Each shot is painted from seeds derived from its own names, so writing a subset
        // reproduces exactly the same files as a full run.
        const QByteArray jpeg = encodeJpeg(painter.paint(s));
        if (jpeg.isEmpty() || !writeFile(assets.filePath(QStringLiteral("demo/") + s.fileName), jpeg)) {
            err << "demo-assets: cannot write " << s.fileName << "\n";
            return 1;
        }
        total += jpeg.size();
        // Sizes print in whole kilobytes, rounded down: 184319 bytes prints as 179.
        out << s.fileName << " " << jpeg.size() / 1024 << " KB\n";
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!LogoPainter().paint().save(&buffer, "PNG") ||
        !writeFile(assets.filePath(QStringLiteral("icons/logo-transparent.png")), png)) {
        err << "demo-assets: cannot write the logo\n";
        return 1;
    }
    out << "photographs: " << total / 1024 << " KB in all; logo " << png.size() / 1024 << " KB\n";
    return 0;
}
