/*
 * Builds a fixed 40-high white strip with a one-pixel border line along its top. Its row layout
 * starts with a stretch, so icons added later through iconRow sit at the right.
 */
#include "features/home/presentation/widgets/info_bottom_bar.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QHBoxLayout>
#include <QPainter>

InfoBottomBar::InfoBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("InfoBottomBar"));
    setFixedHeight(40);
    // The top margin of 1 keeps the children clear of the border line drawn at y = 0.
    m_row->setContentsMargins(12, 1, 12, 0);
    m_row->addStretch();
}

void InfoBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(AppThemeData::borderColor());
    painter.drawLine(0, 0, width(), 0);
}
