#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The editor's dark look: the picture on black, white text, grey 900 bars, sheets and dialogs,
// and the client's primary colour for the selected tool.
class ImageEditorStyle
{
public:
    ImageEditorStyle() = delete;

    static constexpr int barHeight = 56;

    static QColor background() { return Qt::black; }
    static QColor surface() { return QColor(0x21, 0x21, 0x21); }
    static QColor text() { return Qt::white; }
    static QColor activeItem();

    static QPalette palette();
    // For the editor as a whole: bars, buttons, fields, menus.
    static QString styleSheet();
    // For the windows it opens (dialogs, sheets), which do not inherit the editor's look.
    static QString dialogStyleSheet();
};
