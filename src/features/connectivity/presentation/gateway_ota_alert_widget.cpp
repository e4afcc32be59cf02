/*
 * Shows the gateway-update badge at the end of the status row. The widget starts hidden and
 * becomes visible only for two states: an available update, shown in the primary colour, or a Box
 * too old to transfer, shown in white on red. Each click on the button is passed on as
 * openRequested. showState must be called for each new state; it sets the icon, style, text and
 * accessible name together.
 */
#include "features/connectivity/presentation/gateway_ota_alert_widget.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

GatewayOtaAlertWidget::GatewayOtaAlertWidget(QWidget *parent)
    : QWidget(parent)
    , m_separator(new QFrame(this))
    , m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("gatewayOtaAlert"));
    m_separator->setObjectName(QStringLiteral("gatewayOtaAlertSeparator"));
    m_separator->setFrameShape(QFrame::HLine);
    // At 12 by 1 pixels, centred vertically, this is a short dash that sets the button apart from
    // what comes before it in the row.
    m_separator->setFixedSize(12, 1);
    m_separator->setStyleSheet(QStringLiteral("background: %1;").arg(AppThemeData::borderColor().name()));
    m_button->setObjectName(QStringLiteral("gatewayOtaAlertButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIconSize(QSize(16, 16));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_separator, 0, Qt::AlignVCenter);
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &GatewayOtaAlertWidget::openRequested);
    // The widget stays hidden until showState gets one of the two states that call for attention.
    hide();
}

void GatewayOtaAlertWidget::showState(const GatewayOtaState &state)
{
    QString text;
    if (state.status() == GatewayOtaStatus::updateAvailable) {
        text = QStringLiteral("Mise à jour Box disponible");
        m_button->setIcon(AppIcons::icon(AppIcons::systemUpdate, AppThemeData::primaryColor()));
        m_button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; font-size: 12px; }"
                           "QPushButton:hover { background: %2; border-radius: 4px; }")
                .arg(AppThemeData::primaryColor().name(), AppThemeData::hoverColor().name()));
    } else if (state.status() == GatewayOtaStatus::blockedTooOld) {
        text = QStringLiteral("Box obsolète — transfert bloqué");
        m_button->setIcon(AppIcons::icon(AppIcons::errorIcon, Qt::white));
        m_button->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                           "border-radius: 4px; padding: 2px 8px; font-size: 12px; "
                           "font-weight: 600; }")
                .arg(AppThemeData::errorColorName()));
    } else {
        // Any other status hides the whole widget, separator included. The button keeps its last
        // text and style until a shown state overwrites them.
        hide();
        return;
    }
    // The text is set once for both branches. The accessible name repeats it because the button is
    // the badge's only content.
    m_button->setText(text);
    m_button->setAccessibleName(text);
    setVisible(true);
}
