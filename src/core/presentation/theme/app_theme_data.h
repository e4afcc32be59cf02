#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The look of the client: colours and type carry no behaviour.
class AppThemeData
{
public:
    static QColor primaryColor() { return QColor(0x00, 0x6d, 0x77); }
    // Errors, failures and destructive actions.
    static QColor errorColor() { return QColor(0xc6, 0x28, 0x28); }
    // The same red as a style sheet colour.
    static QString errorColorName() { return errorColor().name(); }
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
