/*
 * Finds the toast host for a context and forwards error, message and thumbnail toasts to it. Each
 * public method resolves the host through hostFor. When there is no host, it logs a warning with
 * the text and shows nothing. Otherwise it maps its options onto the host's show call.
 */
#include "core/presentation/controllers/snackbar_controller.h"

#include "core/presentation/helpers/error_display_helper.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/toast_host.h"

#include <QDebug>
#include <QWidget>

ToastHost *SnackbarController::hostFor(QWidget *context)
{
    if (context) {
        // findChild searches the whole window tree, and the first host it finds is the one used.
        if (auto *host = context->window()->findChild<ToastHost *>())
            return host;
    }
    // Code without a screen of its own shows its toasts over the root navigator's window.
    if (const Navigator *root = Navigator::root())
        return root->window()->findChild<ToastHost *>();
    return nullptr;
}

void SnackbarController::showErrorSnackbar(QWidget *context, const std::exception &error,
                                           const std::optional<QString> &message)
{
    // The text is built before the host lookup, so the warning can print it when there is no host.
    const QString detail = ErrorDisplayHelper().getErrorMessage(error);
    ToastHost *host = hostFor(context);
    if (!host) {
        qWarning().noquote() << QStringLiteral("No toast host for the error:") << detail;
        return;
    }
    host->showErrorToast(detail, message);
}

void SnackbarController::showMessageSnackbar(QWidget *context, const QString &title,
                                             const MessageOptions &options)
{
    ToastHost *host = hostFor(context);
    if (!host) {
        qWarning().noquote() << QStringLiteral("No toast host for the message:") << title;
        return;
    }
    // Label and callback only go through together: a label without a callback, or a callback
    // without a label, gives a toast with no button.
    const bool withAction = options.actionLabel && options.onActionPressed;
    // The untilDismissed option picks the host's untilDismissed duration in place of
    // informationDuration.
    host->showInformationToast(title, options.subMessage.value_or(QString()), options.icon,
                               withAction ? *options.actionLabel : QString(),
                               withAction ? options.onActionPressed : std::function<void()>(),
                               options.untilDismissed ? ToastHost::untilDismissed
                                                      : ToastHost::informationDuration);
}

void SnackbarController::showMessageSnackbarWithThumbnail(QWidget *context, const QString &title,
                                                          const QString &subMessage, const QUrl &thumbnailUrl,
                                                          const ThumbnailOptions &options)
{
    ToastHost *host = hostFor(context);
    if (!host) {
        qWarning().noquote() << QStringLiteral("No toast host for the message:") << title;
        return;
    }
    // Unlike message toasts, the label is passed whenever given, even with an empty callback; a
    // missing label becomes an empty string.
    host->showThumbnailToast(title, subMessage, thumbnailUrl, options.actionLabel.value_or(QString()),
                             options.onActionPressed);
}
