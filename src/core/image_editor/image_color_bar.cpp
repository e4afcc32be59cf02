/*
 * Maps a position from 0 at the top to 1 at the bottom onto a colour: white above 0.08, the whole
 * hue circle between 0.08 and 0.92, and black below that. Presses, drags and arrow keys all go
 * through pick, which clamps the position, repaints, and emits colourChanged only when the
 * resulting colour differs. setColour works the other way, placing the marker from a colour's
 * lightness or hue without emitting anything.
 */
#include "core/image_editor/image_color_bar.h"

#include "core/image_editor/image_editor_style.h"
#include "core/image_editor/image_editor_texts.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// White, then the hues all the way round, then black, in equal slices of the strip.
constexpr double whiteEnd = 0.08;
// Where the hue band ends and the black band begins.
constexpr double blackStart = 0.92;
// Each Up or Down press moves the marker by 2% of the strip.
constexpr double keyStep = 0.02;
// The gap in pixels between the bar and the parent's right edge and top bar.
constexpr int inset = 12;
// The extra height in pixels taken off the parent's height, on top of its two bars.
constexpr int allowance = 36;
// The bar is never shorter than 80 pixels, even on a very low parent.
constexpr int shortest = 80;

} // namespace

ImageColorBar::ImageColorBar(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(ImageEditorTexts::color);
    setToolTip(ImageEditorTexts::color);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(barWidth);
}

QColor ImageColorBar::colourAt(double position)
{
    // At 0.5 the hue is (0.5 - 0.08) / 0.84 = 0.5. At exactly 0.92 the hue reaches 1.0, so the min
    // keeps it just short of a full turn.
    const double at = std::clamp(position, 0.0, 1.0);
    if (at < whiteEnd)
        return Qt::white;
    if (at > blackStart)
        return Qt::black;
    const double hue = (at - whiteEnd) / (blackStart - whiteEnd);
    return QColor::fromHsvF(float(std::min(hue, 0.999)), 0.9f, 1.0f);
}

void ImageColorBar::setColour(const QColor &colour)
{
    // Near-white colours go to the top and near-black colours to the bottom. Any other colour is
    // placed by hue alone, so its saturation and value are dropped: colour() then returns the
    // bar's own colour, not the one passed in.
    if (colour.lightnessF() > 0.97)
        m_position = 0;
    else if (colour.lightnessF() < 0.03)
        m_position = 1;
    else
        m_position = whiteEnd + std::max(0.0f, colour.hsvHueF()) * (blackStart - whiteEnd);
    update();
}

void ImageColorBar::placeInParent()
{
    // Needs a parent; its size sets the bar's height and position.
    const QWidget *screen = parentWidget();
    const int height = std::max(shortest, screen->height() - 2 * ImageEditorStyle::barHeight - allowance);
    setGeometry(screen->width() - inset - barWidth, ImageEditorStyle::barHeight + inset, barWidth, height);
    raise();
}

QRectF ImageColorBar::strip() const
{
    // Positions map onto this strip, 6 pixels inside each side of the widget, so clicks on the
    // outer margin clamp to the ends.
    return QRectF(rect()).adjusted(6, 6, -6, -6);
}

void ImageColorBar::pick(double position)
{
    // Moves within the white or black band leave the colour the same, so no signal is sent for
    // them.
    const QColor before = colour();
    m_position = std::clamp(position, 0.0, 1.0);
    update();
    if (colour() != before)
        Q_EMIT colourChanged(colour());
}

void ImageColorBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = strip();
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(whiteEnd, Qt::white);
    // Thirteen stops sample the hue band. The 0.001 offsets keep the first and last stop just
    // inside the band, off the white and black stops at 0.08 and 0.92.
    for (int step = 0; step <= 12; ++step) {
        const double at = whiteEnd + 0.001 + step / 12.0 * (blackStart - whiteEnd - 0.002);
        gradient.setColorAt(at, colourAt(at));
    }
    gradient.setColorAt(blackStart, Qt::black);
    gradient.setColorAt(1, Qt::black);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
    // The chosen colour: a ring at its place, thicker while the keyboard is on the bar.
    const QPointF centre(bar.center().x(), bar.top() + m_position * bar.height());
    painter.setBrush(colour());
    painter.setPen(QPen(hasFocus() ? QColor(Qt::white) : QColor(220, 220, 220), hasFocus() ? 3 : 2));
    // On a 28-pixel bar the ring's radius is 12.
    painter.drawEllipse(centre, width() / 2.0 - 2, width() / 2.0 - 2);
}

void ImageColorBar::mousePressEvent(QMouseEvent *event)
{
    // Gives the pointer's place as a fraction of the strip; pick clamps points above or below it.
    pick((event->position().y() - strip().top()) / strip().height());
}

void ImageColorBar::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag with the left button held picks colours.
    if (event->buttons() & Qt::LeftButton)
        pick((event->position().y() - strip().top()) / strip().height());
}

void ImageColorBar::keyPressEvent(QKeyEvent *event)
{
    // Up moves towards white, Down towards black; any other key goes on to QWidget.
    if (event->key() == Qt::Key_Up)
        pick(m_position - keyStep);
    else if (event->key() == Qt::Key_Down)
        pick(m_position + keyStep);
    else
        QWidget::keyPressEvent(event);
}
