#pragma once

#include "core/presentation/widgets/toast_kind.h"

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ErrorToast;
class InformationToast;
class QLabel;
class PictureLoader;
class QVBoxLayout;

// A transparent layer over the current page. Toasts stack in its bottom-right corner, the newest
// at the bottom pushing the older ones up, and each leaves by itself when its time is over.
// Clicks pass through the layer except on the toasts themselves.
class ToastHost final : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds errorDuration = std::chrono::seconds(5);
    static constexpr std::chrono::milliseconds informationDuration = std::chrono::seconds(4);
    static constexpr std::chrono::milliseconds copiedNoticeDuration = std::chrono::seconds(1);
    // An information toast that stays until the user closes it or presses its button: it gets a
    // close button.
    static constexpr std::chrono::milliseconds untilDismissed = std::chrono::milliseconds::max();
    static constexpr int toastWidth = 400;
    static constexpr int maxToasts = 5;

    explicit ToastHost(QWidget *parent);

    // A red toast with the detail (and the message in bold above it when given). Clicking its
    // text copies it and shows the "Message copié" notice.
    ErrorToast *showErrorToast(const QString &detail, const std::optional<QString> &message = {},
                               std::chrono::milliseconds duration = errorDuration);
    // An information toast; a null icon shows the information sign, an empty actionLabel no button.
    InformationToast *showInformationToast(const QString &title, const QString &subMessage = {},
                                           const QIcon &icon = {}, const QString &actionLabel = {},
                                           std::function<void()> onActionPressed = {},
                                           std::chrono::milliseconds duration = informationDuration);
    // An information toast whose icon is the picture at `thumbnailUrl`.
    InformationToast *showThumbnailToast(const QString &title, const QString &subMessage,
                                         const QUrl &thumbnailUrl, const QString &actionLabel = {},
                                         std::function<void()> onActionPressed = {},
                                         std::chrono::milliseconds duration = informationDuration);
    // A toast with a single text.
    QWidget *showToast(const QString &text, ToastKind kind,
                       std::chrono::milliseconds duration = informationDuration);

    // The small dark bar "Message copié" at the bottom of the window, for one second.
    void showCopiedNotice();
    QLabel *copiedNotice() const { return m_copiedNotice; }

    QList<QWidget *> toasts() const;
    int visibleCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void addToast(QWidget *toast, std::chrono::milliseconds duration);
    // An information toast without time limit gets its close button first.
    void addInformationToast(InformationToast *toast, std::chrono::milliseconds duration);
    std::shared_ptr<PictureLoader> pictures() const;
    void followParent();
    void placeCopiedNotice();
    void refreshMask();

    QVBoxLayout *m_column;
    QLabel *m_copiedNotice;
    QTimer m_copiedNoticeTimer;
    QList<QPointer<QWidget>> m_toasts;
};
