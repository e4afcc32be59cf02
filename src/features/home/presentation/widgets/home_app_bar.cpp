/*
 * Assembles the home bar: the logo, the demo badge in demo mode, a stretch, then the mass import,
 * capture lookup and account buttons at the right. The background is painted in the primary
 * colour. The mass import button only shows a snackbar.
 */
#include "features/home/presentation/widgets/home_app_bar.h"

#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_bar_button.h"
#include "core/presentation/widgets/app_icons.h"
#include "features/home/presentation/widgets/account_menu.h"
#include "features/home/presentation/widgets/capture_lookup_button.h"
#include "features/home/presentation/widgets/demo_mode_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

QLabel *logo(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("homeLogo"));
    label->setAccessibleName(QStringLiteral("Veltaro"));
    // If the resource fails to load, the label stays empty and keeps only its accessible name.
    const QPixmap picture(QStringLiteral(":/assets/icons/logo-transparent.png"));
    if (!picture.isNull()) {
        // Scaled to 80 device pixels at ratio 2, the logo paints 40 high, which fits inside the
        // 56-high bar.
        QPixmap scaled = picture.scaledToHeight(80, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(2);
        label->setPixmap(scaled);
    }
    return label;
}

} // namespace

HomeAppBar::HomeAppBar(QWidget *parent)
    : QWidget(parent)
    , m_massImport(new AppBarButton(AppIcons::inbox, QStringLiteral("Importation en masse"), this))
    , m_captureLookup(new CaptureLookupButton(this))
{
    setObjectName(QStringLiteral("HomeAppBar"));
    setFixedHeight(preferredHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(logo(this));
    // The data mode is read once, at construction, so the badge does not follow a later change of
    // mode.
    if (sl().get<AppSessionConfig>()->dataMode() == AppDataMode::demo)
        row->addWidget(new DemoModeBadge(this), 0, Qt::AlignVCenter);
    // The stretch pushes every widget added after it to the right edge.
    row->addStretch(1);
    row->addWidget(m_massImport);
    row->addWidget(m_captureLookup);
    row->addWidget(new AccountMenu(this));

    // Its screen arrives with the mass import.
    connect(m_massImport, &QToolButton::clicked, this, [this] {
        SnackbarController::showMessageSnackbar(
            this, QStringLiteral("L'importation en masse sera bientôt disponible."));
    });
}

void HomeAppBar::paintEvent(QPaintEvent *)
{
    // Painting the whole rect by hand gives the bar its colour without depending on the palette or
    // a stylesheet.
    QPainter(this).fillRect(rect(), AppThemeData::primaryColor());
}
