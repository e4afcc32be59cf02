#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The look of the client: colours and type carry no behaviour. Widgets take their colours from
// here, style sheets through QColor::name(), so that a change of shade is made once.
class AppThemeData
{
public:
    static QColor primaryColor() { return QColor(0x00, 0x6d, 0x77); }
    // A button of the primary colour that cannot be pressed.
    static QColor primaryDisabledColor() { return QColor(0x80, 0xb6, 0xbb); }
    // The outline of a primary button the keyboard is on.
    static QColor primaryFocusColor() { return QColor(0x00, 0x4c, 0x53); }
    // The track an indeterminate progress bar runs along.
    static QColor progressTrackColor() { return QColor(0xd7, 0xe9, 0xeb); }

    // Errors, failures and destructive actions.
    static QColor errorColor() { return QColor(0xc6, 0x28, 0x28); }
    // The same red as a style sheet colour.
    static QString errorColorName() { return errorColor().name(); }
    // Behind an error: a panel explaining it, a picture that could not be shown.
    static QColor errorSurfaceColor() { return QColor(0xfd, 0xec, 0xea); }
    static QColor errorBorderColor() { return QColor(0xe0, 0x79, 0x6f); }

    // Titles and body text.
    static QColor textColor() { return QColor(0x1f, 0x2a, 0x2e); }
    // Field labels and longer explanations, a step lighter than titles.
    static QColor secondaryTextColor() { return QColor(0x37, 0x47, 0x4f); }
    // Icons drawn in ink (menus, arrows) sit with the secondary text.
    static QColor iconColor() { return secondaryTextColor(); }
    // Small print: dates under names, version numbers, waiting notes.
    static QColor hintTextColor() { return QColor(0x6b, 0x77, 0x7b); }
    // What steps back without disappearing: weekend letters, dashed outlines, disabled icons.
    static QColor mutedColor() { return QColor(0x9e, 0xa7, 0xaa); }
    // Lighter still: calendar days of the neighbouring months.
    static QColor faintTextColor() { return QColor(0xb8, 0xc0, 0xc3); }

    // The window behind the pages.
    static QColor windowColor() { return QColor(0xf6, 0xf8, 0xf9); }
    // Outlines of cards and the rules between areas.
    static QColor borderColor() { return QColor(0xdd, 0xe3, 0xe5); }
    // Where a picture will be once it has loaded.
    static QColor placeholderColor() { return QColor(0xe4, 0xe9, 0xeb); }
    // Under the pointer or the keyboard: buttons and tiles.
    static QColor hoverColor() { return QColor(0xe3, 0xee, 0xf0); }
    // Over a selected picture, translucent so that the picture still shows.
    static QColor selectionVeilColor() { return QColor(0x21, 0x96, 0xf3, 77); }
    // Under white text laid on a picture.
    static QColor pictureCaptionColor() { return QColor(0, 0, 0, 120); }
    // The dot under a calendar day that has pictures.
    static QColor calendarDotColor() { return QColor(0xe5, 0x39, 0x35); }
    static QColor toastBackgroundColor() { return QColor(0x32, 0x32, 0x32); }
    static QColor demoBadgeColor() { return QColor(0xe2, 0x95, 0x78); }
    // A peer's state in the status icons: connected, disconnected, never connected.
    static QColor connectedColor() { return QColor(0x2e, 0x7d, 0x32); }
    static QColor disconnectedColor() { return QColor(0xef, 0x6c, 0x00); }
    static QColor neverConnectedColor() { return errorColor(); }

    // The label of a button that deletes, in red while it can be pressed.
    static QString destructiveButtonStyleSheet()
    {
        return QStringLiteral("QPushButton:enabled { color: %1; }").arg(errorColorName());
    }
    // Pop-up menus: entries 48 pixels high.
    static QString menuStyleSheet()
    {
        return QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 24px 0px 16px; }");
    }
    static void apply(QApplication &application);
};
