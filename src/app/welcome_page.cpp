/*
 * Lays out the welcome page as a centred column: the product name in the theme's primary colour
 * with a French subtitle, and the version line at the bottom. The layout's two stretches place the
 * title block. The background is filled, so the page covers whatever lies beneath it in the
 * navigator.
 */
#include "app/welcome_page.h"

#include "app/app_theme_data.h"

#include <QLabel>
#include <QVBoxLayout>

WelcomePage::WelcomePage(const QString &versionText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomePage"));
    setAccessibleName(QStringLiteral("Accueil"));
    // Paints the palette's window colour behind the labels.
    setAutoFillBackground(true);

    auto *title = new QLabel(QStringLiteral("Veltaro"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: 600; color: %1;")
                             .arg(AppThemeData::primaryColor().name()));
    auto *subtitle = new QLabel(QStringLiteral("Les photographies cliniques de vos patients"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("font-size: 16px; color: #37474f;"));
    // The text is shown as given, for example "1.4.2" gives "Version 1.4.2"; the object name lets
    // findChild locate this label.
    auto *version = new QLabel(QStringLiteral("Version %1").arg(versionText), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #78909c;"));

    auto *layout = new QVBoxLayout(this);
    // The stretches above the title and below the subtitle have equal factors, so they share the
    // free height evenly and keep the title and subtitle centred in the space above the version
    // line.
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(subtitle);
    layout->addStretch(1);
    layout->addWidget(version);
    layout->setContentsMargins(24, 24, 24, 24);
}
