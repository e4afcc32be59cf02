/*
 * Keeps a transparent layer the size of its parent over the page and stacks toasts in a layout
 * column pushed to the bottom right. The show methods build an error or information toast and pass
 * it to addToast, which fixes its size, drops the oldest past maxToasts, schedules its deletion
 * unless it stays until dismissed, and shows the layer. An event filter on the parent keeps the
 * layer's geometry and the copied notice in place. refreshMask rebuilds the clickable region from
 * the live toasts and the notice, and hides the layer when none remain.
 */
#include "core/presentation/widgets/toast_host.h"

#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/information_toast.h"
#include "core/presentation/widgets/thumbnail_view.h"
#include "core/presentation/widgets/toast_icon.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int margin = 24;
} // namespace

ToastHost::ToastHost(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_copiedNotice(new QLabel(QStringLiteral("Message copié"), this))
{
    setObjectName(QStringLiteral("toastHost"));
    // No background is painted for the layer, so the page shows through between the toasts.
    setAttribute(Qt::WA_NoSystemBackground);
    // Hidden until a toast or the notice arrives.
    QWidget::hide();
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(8);
    // The stretch above every toast presses them to the bottom; the newest is added last and so
    // sits lowest.
    m_column->addStretch(1);

    m_copiedNotice->setObjectName(QStringLiteral("copiedNotice"));
    m_copiedNotice->setAccessibleName(m_copiedNotice->text());
    m_copiedNotice->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-size: 12px; "
                                                 "border-radius: 4px; padding: 6px 14px; }")
                                      .arg(AppThemeData::toastBackgroundColor().name()));
    m_copiedNotice->hide();
    m_copiedNoticeTimer.setSingleShot(true);
    m_copiedNoticeTimer.setInterval(copiedNoticeDuration);
    connect(&m_copiedNoticeTimer, &QTimer::timeout, this, [this] {
        m_copiedNotice->hide();
        refreshMask();
    });

    // The parent must not be null. Watching it lets the layer follow its size and stay above
    // children added later; followParent also sizes the layer once now.
    parent->installEventFilter(this);
    followParent();
    raise();
}

ErrorToast *ToastHost::showErrorToast(const QString &detail, const std::optional<QString> &message,
                                      std::chrono::milliseconds duration)
{
    auto *toast = new ErrorToast(detail, message, this);
    // Its copied signal shows the shared "Message copié" notice.
    connect(toast, &ErrorToast::copied, this, &ToastHost::showCopiedNotice);
    addToast(toast, duration);
    return toast;
}

InformationToast *ToastHost::showInformationToast(const QString &title, const QString &subMessage,
                                                  const QIcon &icon, const QString &actionLabel,
                                                  std::function<void()> onActionPressed,
                                                  std::chrono::milliseconds duration)
{
    const QColor accent = AppThemeData::primaryColor();
    auto *leading =
        icon.isNull() ? new ToastIcon(ToastIcon::Glyph::information, accent) : new ToastIcon(icon);
    auto *toast =
        new InformationToast(title, subMessage, leading, actionLabel, std::move(onActionPressed), this);
    addInformationToast(toast, duration);
    return toast;
}

InformationToast *ToastHost::showThumbnailToast(const QString &title, const QString &subMessage,
                                                const QUrl &thumbnailUrl, const QString &actionLabel,
                                                std::function<void()> onActionPressed,
                                                std::chrono::milliseconds duration)
{
    // The thumbnail shares the client's picture loader; when none is registered, the view shows
    // its broken sign.
    auto *toast = new InformationToast(title, subMessage, new ThumbnailView(thumbnailUrl, pictures()),
                                       actionLabel, std::move(onActionPressed), this);
    toast->setObjectName(QStringLiteral("thumbnailToast"));
    addInformationToast(toast, duration);
    return toast;
}

QWidget *ToastHost::showToast(const QString &text, ToastKind kind, std::chrono::milliseconds duration)
{
    if (kind == ToastKind::error)
        return showErrorToast(text, std::nullopt, duration);
    // Any kind other than error becomes an information toast with only a title: no sub-message, no
    // custom icon, no button or action.
    return showInformationToast(text, {}, {}, {}, {}, duration);
}

void ToastHost::addInformationToast(InformationToast *toast, std::chrono::milliseconds duration)
{
    // Before its width is fixed: the close button narrows the text, which then takes more lines.
    if (duration == untilDismissed)
        toast->makeDismissible();
    addToast(toast, duration);
}

void ToastHost::addToast(QWidget *toast, std::chrono::milliseconds duration)
{
    toast->setFixedWidth(toastWidth);
    // Its wrapped lines decide its height: the column would otherwise give it the height of its
    // unwrapped text and cut the lines.
    if (toast->hasHeightForWidth())
        toast->setMinimumHeight(toast->heightForWidth(toastWidth));
    // A column taller than the window helps nobody, and a burst of changes from other
    // workstations would otherwise pile up thousands of widgets: the oldest make room.
    m_toasts.removeIf([](const QPointer<QWidget> &shown) { return shown.isNull(); });
    // With five live toasts the first is taken out, hidden at once and deleted later, leaving four
    // before the new one is appended.
    while (m_toasts.size() >= maxToasts) {
        const QPointer<QWidget> oldest = m_toasts.takeFirst();
        oldest->hide();
        oldest->deleteLater();
    }
    m_toasts.append(toast);
    m_column->addWidget(toast, 0, Qt::AlignRight);
    // A toast that stays until dismissed gets no timer. The others are deleted by a single-shot
    // timer tied to the toast, which is dropped if the toast goes first.
    if (duration != untilDismissed)
        QTimer::singleShot(duration, toast, &QObject::deleteLater);
    QWidget::show();
    raise();
    // The mask must cover the new toast's place in the column, so it is rebuilt after the toast is
    // added.
    refreshMask();
}

void ToastHost::showCopiedNotice()
{
    // Sized to its text and then centred above the bottom margin. Starting the timer again while
    // the notice is showing restarts the second.
    m_copiedNotice->adjustSize();
    placeCopiedNotice();
    m_copiedNotice->show();
    m_copiedNotice->raise();
    m_copiedNoticeTimer.start();
    QWidget::show();
    raise();
    refreshMask();
}

// Skips toasts already destroyed, whose QPointer reads null.
QList<QWidget *> ToastHost::toasts() const
{
    QList<QWidget *> alive;
    for (const QPointer<QWidget> &toast : m_toasts) {
        if (toast)
            alive.append(toast.data());
    }
    return alive;
}

int ToastHost::visibleCount() const
{
    return int(toasts().size());
}

std::shared_ptr<PictureLoader> ToastHost::pictures() const
{
    // The one picture loader of the client: a picture already on screen comes from its caches.
    return sl().isRegistered<PictureLoader>() ? sl().get<PictureLoader>() : nullptr;
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    // A resize keeps the layer matching the page; a new child of the parent makes followParent
    // raise the layer above it again.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        followParent();
    return QWidget::eventFilter(watched, event);
}

bool ToastHost::event(QEvent *event)
{
    // A toast leaving or the column laying out again changes the clickable region, so the mask is
    // rebuilt on the next pass of the event loop.
    if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &ToastHost::refreshMask);
    return QWidget::event(event);
}

void ToastHost::followParent()
{
    setGeometry(parentWidget()->rect());
    placeCopiedNotice();
    raise();
    refreshMask();
}

void ToastHost::placeCopiedNotice()
{
    // Centred across, with its bottom 24 pixels above the layer's: in an 800 × 600 window a 120 ×
    // 26 notice lands at (340, 550).
    m_copiedNotice->move((width() - m_copiedNotice->width()) / 2,
                         height() - margin - m_copiedNotice->height());
}

void ToastHost::refreshMask()
{
    // Only the toasts and the notice take clicks; the page under the rest of the layer stays usable.
    m_column->activate();
    // activate() lays out the column right away, so the toasts' geometries are current before they
    // are read below.
    m_toasts.removeIf([](const QPointer<QWidget> &toast) { return toast.isNull(); });
    QRegion shown;
    for (const QWidget *toast : toasts())
        shown += toast->geometry();
    // isVisibleTo(this) counts the notice even while the layer itself is still hidden.
    if (m_copiedNotice->isVisibleTo(this))
        shown += m_copiedNotice->geometry();
    // With no toast or notice left, the layer hides instead of keeping a mask.
    if (shown.isEmpty()) {
        hide();
        return;
    }
    setMask(shown);
}
