/*
 * Builds the panel the settings card shows while screen recording is not allowed: an
 * error-coloured frame with a heading, an explanation, the system settings path in a selectable
 * fixed-width box, two steps, and the buttons. It keeps no state. The buttons' clicked signals are
 * forwarded as openSettingsRequested and checkRequested, and the card decides what each one does.
 */
#include "features/external_source_capture/presentation/widgets/screen_capture_permission_panel.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The same text serves as the visible path and as its accessible name.
const QString settingsPath =
    QStringLiteral("Réglages Système > Confidentialité et sécurité > Enregistrement de l'écran");

// The parent owns the label. Word wrap keeps long French sentences inside the panel's width.
QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

ScreenCapturePermissionPanel::ScreenCapturePermissionPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("screenCapturePermissionPanel"));
    // A plain QWidget paints a stylesheet background and border only with WA_StyledBackground.
    // Without it, the error colours would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#screenCapturePermissionPanel { background: %1; border: 1px solid %2; "
                       "border-radius: 8px; }")
            .arg(AppThemeData::errorSurfaceColor().name(), AppThemeData::errorBorderColor().name()));

    auto *icon = new QLabel(this);
    icon->setPixmap(
        AppIcons::pixmap(AppIcons::errorOutline, 20, AppThemeData::errorColor(), devicePixelRatioF()));
    auto *heading = new QLabel(QStringLiteral("Autorisation requise"), this);
    heading->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(AppThemeData::errorColorName()));
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(icon);
    headingRow->addWidget(heading, 1);

    auto *pathBox = new QWidget(this);
    pathBox->setObjectName(QStringLiteral("activationPathBox"));
    // The inner box needs the same attribute to paint its own background.
    pathBox->setAttribute(Qt::WA_StyledBackground);
    // The palette's Base colour sets the path box apart from the error-coloured surface around it.
    pathBox->setStyleSheet(QStringLiteral("#activationPathBox { background: %1; border-radius: 6px; }")
                               .arg(palette().color(QPalette::Base).name()));
    auto *pathTitle = new QLabel(QStringLiteral("CHEMIN D'ACTIVATION :"), pathBox);
    pathTitle->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(AppThemeData::hintTextColor().name()));
    auto *path = wrappedLabel(settingsPath, pathBox);
    path->setObjectName(QStringLiteral("activationPath"));
    // A fixed-width system font sets the path apart as text to follow literally.
    path->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Selectable by mouse and keyboard, with StrongFocus, so the path can be reached with Tab and
    // copied.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    path->setFocusPolicy(Qt::StrongFocus);
    path->setAccessibleName(settingsPath);
    auto *pathColumn = new QVBoxLayout(pathBox);
    pathColumn->addWidget(pathTitle);
    pathColumn->addWidget(path);

    auto *openSettings = new QPushButton(QStringLiteral("Ouvrir les réglages"), this);
    openSettings->setObjectName(QStringLiteral("openScreenCaptureSettings"));
    openSettings->setAccessibleName(openSettings->text());
    auto *check = new QPushButton(QStringLiteral("Vérifier"), this);
    check->setObjectName(QStringLiteral("checkScreenCapturePermission"));
    check->setAccessibleName(check->text());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openSettings);
    buttons->addWidget(check);
    // The trailing stretch keeps both buttons packed to the left.
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addLayout(headingRow);
    column->addWidget(wrappedLabel(
        QStringLiteral("L'autorisation d'enregistrement de l'écran est nécessaire pour la passerelle."),
        this));
    column->addWidget(pathBox);
    column->addWidget(wrappedLabel(QStringLiteral("Instructions :"), this));
    column->addWidget(wrappedLabel(QStringLiteral("1. Activez l'accès pour cette application."), this));
    column->addWidget(
        wrappedLabel(QStringLiteral("2. Redémarrez l'application (ou votre Mac) si nécessaire."), this));
    column->addLayout(buttons);

    // Each signal is connected to a signal, so a click is forwarded without any slot of its own.
    connect(openSettings, &QPushButton::clicked, this, &ScreenCapturePermissionPanel::openSettingsRequested);
    connect(check, &QPushButton::clicked, this, &ScreenCapturePermissionPanel::checkRequested);
}
