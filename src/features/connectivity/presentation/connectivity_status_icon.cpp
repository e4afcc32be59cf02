/*
 * A tool button that draws one peer's display info. show applies that info to the icon, tooltip,
 * accessible texts and optional battery badge. event moves the tooltip so it opens above the
 * button.
 */
#include "features/connectivity/presentation/connectivity_status_icon.h"

#include "features/connectivity/presentation/connectivity_palette.h"

#include <QEvent>
#include <QToolTip>

ConnectivityStatusIcon::ConnectivityStatusIcon(const QString &objectName, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setIconSize(QSize(20, 20));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ConnectivityStatusIcon::show(const ConnectivityDisplayInfo &info)
{
    // Skips the work when nothing has changed. The isNull check makes sure a first info equal to
    // the default-built m_info still gets an icon.
    if (info == m_info && !icon().isNull())
        return;
    m_info = info;
    setIcon(ConnectivityPalette::icon(info));
    setToolTip(info.tooltip());
    setAccessibleName(info.label);
    setAccessibleDescription(info.detail.value_or(QString()));
    if (info.badgeText) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(*info.badgeText);
        // The badge uses badgeColour when it is set, else the icon's own colour. For example, a 20
        // % battery shows in red beside a green icon.
        const QColor badge = ConnectivityPalette::colour(info.badgeColour.value_or(info.colour));
        setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; font-size: 11px; }")
                          .arg(badge.name()));
    } else {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setText(info.label);
        setStyleSheet({});
    }
}

bool ConnectivityStatusIcon::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QToolButton::event(event);
    // Qt draws a tip a little below the point it is given; this one goes that much higher.
    constexpr int kBelowThePoint = 21;
    // Estimates the tip's height from its line count plus 8 px of padding. Two lines at 16 px
    // spacing give 40, so the tip is placed at y = -61.
    const int lines = m_info.detail ? 2 : 1;
    const int tipHeight = lines * fontMetrics().lineSpacing() + 8;
    QToolTip::showText(mapToGlobal(QPoint(0, -tipHeight - kBelowThePoint)), toolTip(), this);
    // Returning true marks the event as handled, so Qt does not also show the tip at its default
    // place below the point.
    return true;
}
