/*
 * Supplies the editor's dark look in two forms: a palette for widgets painted from palette roles,
 * and style sheets that select widgets by the object names the screens give them, such as
 * imageEditorBar, imageEditorToolStrip and imageEditorSaveButton. Both draw their grey from
 * surface() and their accent from activeItem(). The dialog sheet is kept apart so that it can be
 * set directly on the windows the editor opens.
 */
#include "core/image_editor/image_editor_style.h"

#include "core/presentation/theme/app_theme_data.h"

// Read from the theme at each call rather than stored, so every palette or sheet built afterwards
// picks up the primary colour the theme gives at that moment.
QColor ImageEditorStyle::activeItem()
{
    return AppThemeData::primaryColor();
}

QPalette ImageEditorStyle::palette()
{
    // Starts from a default palette, so any role not set here keeps Qt's default colour.
    QPalette palette;
    palette.setColor(QPalette::Window, background());
    palette.setColor(QPalette::WindowText, text());
    palette.setColor(QPalette::Base, surface());
    palette.setColor(QPalette::AlternateBase, surface());
    palette.setColor(QPalette::Text, text());
    palette.setColor(QPalette::Button, surface());
    palette.setColor(QPalette::ButtonText, text());
    palette.setColor(QPalette::ToolTipBase, surface());
    palette.setColor(QPalette::ToolTipText, text());
    // White at alpha 140 of 255: dimmer than normal text, yet lighter than the disabled text at
    // 100.
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 140));
    palette.setColor(QPalette::Highlight, activeItem());
    palette.setColor(QPalette::HighlightedText, text());
    // These come after the calls above, which set a role for every colour group; here only the
    // Disabled group is overridden, and doing it the other way round would let those calls
    // overwrite these.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 100));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 100));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 100));
    return palette;
}

QString ImageEditorStyle::styleSheet()
{
    // %1 becomes the surface grey and %2 the active colour; arg replaces every occurrence of each
    // marker, so all %2 rules share one colour. The save button rules only apply while the main
    // screen keeps the object name imageEditorSaveButton.
    return QStringLiteral(
               "QFrame#imageEditorBar { background: %1; }"
               "QScrollArea#imageEditorToolStrip, QWidget#imageEditorToolRow { background: transparent; }"
               "QScrollArea#imageEditorToolStrip QScrollBar:horizontal { height: 4px; background: "
               "transparent; }"
               "QScrollArea#imageEditorToolStrip QScrollBar::handle:horizontal { background: rgba(255, 255, "
               "255, 110);"
               " border-radius: 2px; min-width: 24px; }"
               "QScrollArea#imageEditorToolStrip QScrollBar::add-line, QScrollArea#imageEditorToolStrip "
               "QScrollBar::sub-line { width: 0px; }"
               "QToolButton { color: white; background: transparent; border: none; border-radius: 8px;"
               " padding: 2px 6px; }"
               "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 36); }"
               "QToolButton:checked { background: %2; }"
               "QToolButton:disabled { color: rgba(255, 255, 255, 90); }"
               "QPushButton#imageEditorSaveButton { background: %2; color: white; border: 2px solid %2;"
               " border-radius: 18px; min-height: 32px; padding: 0px 20px; font-weight: bold; }"
               "QPushButton#imageEditorSaveButton:focus { border-color: white; }"
               "QPushButton#imageEditorSaveButton:disabled { background: #424242; border-color: #424242;"
               " color: rgba(255, 255, 255, 110); }"
               "QComboBox, QPlainTextEdit, QSpinBox { background: #303030; color: white; border: 1px solid "
               "#555;"
               " border-radius: 6px; padding: 4px 8px; selection-background-color: %2; }"
               "QComboBox:focus, QPlainTextEdit:focus, QSpinBox:focus { border-color: white; }"
               "QComboBox QAbstractItemView { background: %1; color: white; selection-background-color: %2; }"
               "QLabel { color: white; background: transparent; }")
        .arg(surface().name(), activeItem().name());
}

QString ImageEditorStyle::dialogStyleSheet()
{
    // Takes the same two markers as styleSheet; the QFrame#imageEditorSheet selector only reaches
    // frames that carry that object name.
    return QStringLiteral(
               "QDialog, QMessageBox, QFrame#imageEditorSheet { background: %1; color: white; }"
               "QLabel { color: white; background: transparent; }"
               "QPushButton { background: transparent; color: white; border: 1px solid #616161;"
               " border-radius: 16px; padding: 6px 18px; min-width: 72px; }"
               "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 36);"
               " border-color: white; }"
               "QSlider::groove:horizontal { height: 4px; background: #616161; border-radius: 2px; }"
               "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
               "QSlider::handle:horizontal { background: white; width: 16px; margin: -6px 0;"
               " border-radius: 8px; }"
               "QSlider:focus::handle:horizontal { background: %2; border: 2px solid white; }")
        .arg(surface().name(), activeItem().name());
}
