/*
 * Builds the "Mode démo" label as a rounded badge in the theme's demo colour. Its tooltip warns
 * that the sample data are lost when the app closes.
 */
#include "features/home/presentation/widgets/demo_mode_badge.h"

#include "core/presentation/theme/app_theme_data.h"

DemoModeBadge::DemoModeBadge(QWidget *parent)
    : QLabel(QStringLiteral("Mode démo"), parent)
{
    setObjectName(QStringLiteral("DemoModeBadge"));
    setToolTip(QStringLiteral("Données d’exemple, perdues à la fermeture."));
    setAccessibleName(QStringLiteral("Mode démo"));
    // QColor::name gives the "#rrggbb" form that the stylesheet expects.
    setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 2px 10px;"
                                 "font-weight: 600;")
                      .arg(AppThemeData::demoBadgeColor().name()));
}
