#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Draws one plausible intra-oral clinical photograph (retracted frontal, lateral, occlusal or smile
// view) from a small description. The anatomy is seeded by the patient, the framing by the file
// name, so a patient keeps the same teeth from one visit to the next and every file differs.
class MouthPainter
{
public:
    enum class View
    {
        Frontal,
        Lateral,
        OcclusalUpper,
        OcclusalLower,
        Smile
    };

    struct Patient
    {
        QString name;
        QColor enamel;         // mid-crown shade
        QColor gum;            // attached gingiva
        double diastemaMm = 0; // gap between the upper central incisors
        double crowding = 0;   // 0 aligned … 1 clearly rotated lower incisors
    };

    struct Shot
    {
        QString fileName;
        Patient patient;
        View view = View::Frontal;
        double yawDegrees = 0; // lateral views: positive turns the patient's left side towards us
        double zoom = 1;       // 1 = the whole arch, about 2 = a few teeth
        double focusXMm = 0;   // arch point at the image centre for close-ups
        double openMm = 0;     // gap between the arches
        bool brackets = false;
        QColor ligature = QColor(190, 190, 200);
        int compositeTooth = -1; // upper tooth index 0..6 on the patient's right with a composite
        int amalgamTooth = -1;   // lower tooth index 0..6 on the patient's left with an amalgam
    };

    explicit MouthPainter(QSize size);

    QImage paint(const Shot &shot) const;

private:
    QSize m_size;
};
