#include "core/presentation/widgets/toast_host.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

ToastHost::ToastHost(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("toastHost"));
    setAttribute(Qt::WA_NoSystemBackground);
    QWidget::hide();
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(8);
    m_column->addStretch(1);
    parent->installEventFilter(this);
    followParent();
    raise();
}

QWidget *ToastHost::showToast(const QString &text, ToastKind kind, std::chrono::milliseconds duration)
{
    auto *toast = new QLabel(text, this);
    toast->setObjectName(kind == ToastKind::error ? QStringLiteral("errorToast")
                                                  : QStringLiteral("infoToast"));
    toast->setAccessibleName(text);
    toast->setWordWrap(true);
    toast->setMaximumWidth(560);
    toast->setTextInteractionFlags(Qt::TextSelectableByMouse);
    toast->setStyleSheet(
        kind == ToastKind::error
            ? QStringLiteral("QLabel { background: #b3261e; color: white; border-radius: 6px; "
                             "padding: 12px 16px; }")
            : QStringLiteral("QLabel { background: #323232; color: white; border-radius: 6px; "
                             "padding: 12px 16px; }"));
    m_column->addWidget(toast, 0, Qt::AlignHCenter);
    QTimer::singleShot(duration, toast, &QObject::deleteLater);
    QWidget::show();
    raise();
    QTimer::singleShot(0, this, &ToastHost::refreshMask);
    return toast;
}

int ToastHost::visibleCount() const
{
    return int(findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size());
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        followParent();
    return QWidget::eventFilter(watched, event);
}

bool ToastHost::event(QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &ToastHost::refreshMask);
    return QWidget::event(event);
}

void ToastHost::followParent()
{
    setGeometry(parentWidget()->rect());
    raise();
    refreshMask();
}

void ToastHost::refreshMask()
{
    // Only the toasts take clicks; the page under the empty parts of the layer stays usable.
    m_column->activate();
    QRegion toasts;
    for (const QLabel *toast : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        toasts += toast->geometry();
    if (toasts.isEmpty()) {
        hide();
        return;
    }
    setMask(toasts);
}
