/*
 * Dims its parent with a translucent veil and a centred progress ring while work runs. It starts
 * hidden and appears only when cover() is called, after which it tracks the parent's size through
 * an event filter and swallows key presses and shortcut overrides that reach it.
 */
#include "core/image_editor/image_editor_busy_overlay.h"

#include "core/presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QPainter>

ImageEditorBusyOverlay::ImageEditorBusyOverlay(QWidget *parent)
    : QWidget(parent)
    , m_ring(new ProgressRing(48, Qt::white, this))
{
    setObjectName(QStringLiteral("imageEditorBusyOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_ring->accessibleName());
    // Watching the parent lets eventFilter resize the veil whenever the parent is resized.
    parent->installEventFilter(this);
    hide();
}

void ImageEditorBusyOverlay::cover()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // Taking focus makes key events arrive here, where event() swallows them.
    setFocus(Qt::OtherFocusReason);
}

bool ImageEditorBusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

bool ImageEditorBusyOverlay::event(QEvent *event)
{
    // No key reaches the editor under the veil: not Tab, not Escape, not a shortcut.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ImageEditorBusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void ImageEditorBusyOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize ring = m_ring->size();
    // The ring is moved to the centre on every resize of the veil.
    m_ring->move(rect().center() - QPoint(ring.width() / 2, ring.height() / 2));
}
