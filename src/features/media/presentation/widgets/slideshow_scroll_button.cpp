/*
 * A round, translucent arrow button that fades in and out instead of appearing at once. It starts
 * hidden and disabled. setWanted enables or disables it and fades from the current opacity, and
 * paintEvent draws the disc and the icon at that opacity. When a fade ends and isWanted is false,
 * the button is hidden.
 */
#include "features/media/presentation/widgets/slideshow_scroll_button.h"

#include <QPainter>

SlideshowScrollButton::SlideshowScrollButton(AppIcons::Name icon, const QString &text, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(AppIcons::icon(icon, Qt::white));
    setIconSize(QSize(24, 24));
    setToolTip(text);
    setAccessibleName(text);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setEnabled(false);
    hide();
    m_fade.setDuration(fadeMilliseconds);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (!isWanted())
            hide();
    });
}

void SlideshowScrollButton::setWanted(bool wanted)
{
    // Skipped when nothing changes, unless a wanted button is still hidden, as it is at first, and
    // must be shown.
    if (wanted == isWanted() && (!wanted || !isHidden()))
        return;
    setEnabled(wanted);
    if (wanted)
        show();
    m_fade.stop();
    // Starting from the current opacity lets a fade that turns back go on from where it was,
    // without a jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(wanted ? 1.0 : 0.0);
    m_fade.start();
}

void SlideshowScrollButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const bool lit = underMouse() || hasFocus();
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? QColor(60, 60, 60, 220) : QColor(0, 0, 0, 160));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The icon is centred: (width − 24) / 2 from the left, and likewise from the top.
    const QRect glyph(QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2),
                      iconSize());
    icon().paint(&painter, glyph);
}
