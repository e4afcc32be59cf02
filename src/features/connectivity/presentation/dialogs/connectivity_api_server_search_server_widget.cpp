/*
 * Builds the retry control shown under the server details: a flat busy button with a hidden error
 * label below it. A click starts the search coroutine unless one is already running. The coroutine
 * discovers an address, confirms the server answers on it with a status request, and stores it in
 * the shared config. It then posts a notice and emits found. Any thrown failure is logged and
 * shown under the button, and the button leaves its busy state whichever way the search ends.
 */
#include "features/connectivity/presentation/dialogs/connectivity_api_server_search_server_widget.h"

#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/error_display_helper.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/error_label.h"
#include "core/utils/app_exception.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ConnectivityApiServerSearchServerWidget::ConnectivityApiServerSearchServerWidget(Collaborators with,
                                                                                 QWidget *parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_button(new BusyButton(QStringLiteral("Rechercher à nouveau le serveur"), AppThemeData::primaryColor(),
                              this))
    , m_error(new ErrorLabel({}, this))
{
    setObjectName(QStringLiteral("connectivitySearchServer"));
    m_button->setObjectName(QStringLiteral("searchServerButton"));
    m_button->setIcon(AppIcons::icon(AppIcons::search));
    m_button->setAccessibleName(QStringLiteral("Rechercher à nouveau le serveur"));
    m_button->setFlat(true);
    m_error->setObjectName(QStringLiteral("searchServerError"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addWidget(m_error);
    // The busy check drops clicks while a search runs, so this button never starts two overlapping
    // searches; the returned task is not kept.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (!m_button->isBusy())
            search();
    });
}

QString ConnectivityApiServerSearchServerWidget::errorText() const
{
    // A hidden label keeps its last text, so visibility decides whether an error is reported; an
    // empty string means none is shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

QCoro::Task<> ConnectivityApiServerSearchServerWidget::search()
{
    // Finding an address closes the dialog, which can destroy this widget while the coroutine is
    // suspended. Every later access therefore goes through self, and the collaborators are copied
    // to a local so their shared pointers outlive the widget.
    const QPointer<ConnectivityApiServerSearchServerWidget> self(this);
    const Collaborators with = m_with;
    m_button->setBusy(true);
    m_error->clear();
    m_error->hide();
    try {
        const std::optional<QString> address = co_await with.discover->execute();
        // A missing address becomes an exception so it takes the same log-and-show path as a
        // network failure.
        if (!address)
            throw AppException(QStringLiteral("Server IP could not be found"));
        // The address is stored only after a status request to it returns without throwing; a
        // failing request leaves the configured address as it was.
        co_await with.repository->getStatusWithIp(*address);
        with.config->setServerIp(*address);
        if (self) {
            // The dialog closes at once: the notice belongs to the window under it.
            QWidget *dialog = self->window();
            // A dialog without a parent widget receives the notice itself.
            QWidget *context = dialog->parentWidget() ? dialog->parentWidget() : dialog;
            SnackbarController::showMessageSnackbar(context, QStringLiteral("Serveur trouvé : ") + *address);
            Q_EMIT self->found(*address);
        }
    } catch (const std::exception &failure) {
        with.log->logException(QStringLiteral("An error occurred discovering the server IP address"),
                               failure);
        if (self) {
            self->m_error->showMessage(ErrorDisplayHelper().getErrorMessage(failure));
        }
    }
    // Runs after success and failure alike, since the catch does not rethrow.
    if (self)
        self->m_button->setBusy(false);
}
