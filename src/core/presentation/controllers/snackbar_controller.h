#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class QWidget;
class ToastHost;

// What a message toast shows besides its title. Outside the controller so that its member
// defaults can serve the controller's own default arguments.
struct SnackbarMessageOptions
{
    std::optional<QString> subMessage;
    QIcon icon;
    // The button is shown only when both are given.
    std::optional<QString> actionLabel;
    std::function<void()> onActionPressed;
    // Stays, with a close button, until the user closes it or presses its button.
    bool untilDismissed = false;
};

// The toasts of every screen, shown by the toast host of the context's window (or of the root
// application object when the context has none). Options are passed by name:
//
//     SnackbarController::showMessageSnackbar(this, u"Patient créé"_s, {.subMessage = name});
class SnackbarController
{
public:
    using MessageOptions = SnackbarMessageOptions;

    struct ThumbnailOptions
    {
        // The button is shown whenever a label is given.
        std::optional<QString> actionLabel;
        std::function<void()> onActionPressed;
    };

    // A red toast for 5 seconds with ErrorDisplayHelper's text for `error`, below `message` in bold
    // when given.
    static void showErrorSnackbar(QWidget *context, const std::exception &error,
                                  const std::optional<QString> &message = {});
    // An information toast for 4 seconds, or until dismissed.
    static void showMessageSnackbar(QWidget *context, const QString &title,
                                    const MessageOptions &options = {});
    // An information toast whose icon is the picture at `thumbnailUrl`, for 4 seconds.
    static void showMessageSnackbarWithThumbnail(QWidget *context, const QString &title,
                                                 const QString &subMessage, const QUrl &thumbnailUrl,
                                                 const ThumbnailOptions &options = {});

    // The toast host that shows the context's toasts; null when there is none at all.
    static ToastHost *hostFor(QWidget *context);
};
