#pragma once

#include <QColor>

class QApplication;

// The look of the client: colours and type carry no behaviour.
class AppThemeData
{
public:
    static QColor primaryColor() { return QColor(0x00, 0x6d, 0x77); }
    static void apply(QApplication &application);
};
