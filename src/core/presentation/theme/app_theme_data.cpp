#include "core/presentation/theme/app_theme_data.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

void AppThemeData::apply(QApplication &application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = application.palette();
    palette.setColor(QPalette::Window, windowColor());
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, primaryColor());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xee, 0xf2, 0xf3));
    palette.setColor(QPalette::Link, primaryColor());
    application.setPalette(palette);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    application.setFont(font);
    // The window's icon is the tooth emblem at the left of the logo, a square as high as the logo.
    const QPixmap logo(QStringLiteral(":/assets/icons/logo-transparent.png"));
    if (!logo.isNull())
        QApplication::setWindowIcon(QIcon(logo.copy(0, 0, logo.height(), logo.height())));
}
