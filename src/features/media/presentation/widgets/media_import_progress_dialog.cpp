/*
 * Runs a file import behind an unclosable progress dialog, feeding its progress widget from the
 * import's callback. The cancel button requests a stop through the dialog's stop token. run wraps
 * any import coroutine with the dialog, show binds it to the controller's platform-file import,
 * and showImportFlow chains picking files, importing, reporting the outcome and refreshing the
 * patient's media list. QPointers are checked after each co_await because the page or the dialog
 * may be destroyed while waiting.
 */
#include "features/media/presentation/widgets/media_import_progress_dialog.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/services/mobile_media_service.h"
#include "features/media/presentation/widgets/media_import_progress_widget.h"
#include "features/media/presentation/widgets/media_import_result_helper.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The share of the window the dialog takes, and the least it takes on a small window.
constexpr double windowShare = 0.35;
// Width example: a 1000 px window gives 350 px, while an 800 px window gives 280, which is raised
// to 320.
constexpr int leastWidth = 320;

// Only a count of exactly 1 takes the singular wording; any other count, including 0, uses the
// plural with the number.
QString addedText(int count)
{
    return count == 1 ? QStringLiteral("Photo ajoutée avec succès")
                      : QStringLiteral("%1 photos ajoutées avec succès").arg(count);
}

} // namespace

MediaImportProgressDialog::MediaImportProgressDialog(QWidget *parent)
    : UnclosableDialog(parent)
    , m_progress(new MediaImportProgressWidget(title, preparingText, this))
    , m_cancel(new QPushButton(cancelText, this))
{
    setObjectName(QStringLiteral("mediaImportProgressDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    m_cancel->setObjectName(QStringLiteral("cancelImportButton"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The file in hand still finishes: its upload may already have reached the server.
        m_stop.request_stop();
        // Disabling the button keeps it from being pressed again while the current file finishes.
        m_cancel->setEnabled(false);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(m_progress);
    column->addLayout(buttons);
    if (parent)
        setFixedWidth(std::max(leastWidth, int(parent->window()->width() * windowShare)));
}

void MediaImportProgressDialog::showProgress(int current, int total, const std::optional<QString> &fileName)
{
    MediaImportProgressWidget::State state{
        .current = current, .total = total, .fileName = fileName.value_or(QString())};
    // A total of 0 leaves progress at its default and avoids a division by zero; current 3 of
    // total 4 gives 0.75.
    if (total >= 1)
        state.progress = double(current) / total;
    m_progress->setState(state);
}

QCoro::Task<std::optional<MediaImportResult>> MediaImportProgressDialog::run(QWidget *context, Import import)
{
    QPointer<MediaImportProgressDialog> dialog;
    // Without a context no dialog exists: progress updates are dropped and the import gets a
    // default stop_token, on which a stop can never be requested.
    if (context) {
        dialog = new MediaImportProgressDialog(context->window());
        dialog->open();
    }
    // Capturing the QPointer means updates that arrive after the dialog is gone are ignored.
    const MediaFileImporter::Progress progress = [dialog](int current, int total,
                                                          const std::optional<QString> &fileName) {
        if (dialog)
            dialog->showProgress(current, total, fileName);
    };
    std::optional<MediaImportResult> result;
    try {
        // If the import throws a std::exception, result stays empty and the caller receives
        // nullopt.
        result = co_await import(progress, dialog ? dialog->stopToken() : std::stop_token());
    } catch (const std::exception &) {
        // The import as a whole failed: the dialog closes and the caller shows nothing more.
    }
    if (dialog) {
        dialog->finish();
        // Deletion is deferred to the event loop rather than done here with delete.
        dialog->deleteLater();
    }
    co_return result;
}

QCoro::Task<std::optional<MediaImportResult>>
MediaImportProgressDialog::show(QWidget *context, QList<PickedMediaFile> files,
                                std::shared_ptr<MediaController> controller, PatientEntity patient,
                                StateScope &scope, QString userId)
{
    // The scope is captured by reference, so it must outlive the import; files, controller,
    // patient and userId are copied into the lambda.
    return run(context, [files, controller, patient, &scope, userId](MediaFileImporter::Progress progress,
                                                                     std::stop_token stop) {
        return controller->importMediaFromPlatformFiles(files, patient, scope, userId, std::move(progress),
                                                        std::move(stop));
    });
}

QCoro::Task<> MediaImportProgressDialog::showImportFlow(QWidget *context, PatientEntity patient,
                                                        StateScope &scope)
{
    // Tracks the page across awaits; it becomes null if the page is destroyed while the picker or
    // the import is running.
    const QPointer<QWidget> page(context);
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        const auto controller = sl().get<MediaController>();
        const std::optional<QList<PickedMediaFile>> files =
            co_await sl().get<MobileMediaService>()->pickFiles();
        // Returns quietly when the picker gives no files or the page closed during picking.
        if (!files || !page)
            co_return;
        const std::optional<MediaImportResult> result =
            co_await show(page, *files, controller, patient, scope, userId);
        if (!page || !result)
            co_return;
        // The media list is refreshed only when reportOutcome returns true.
        if (MediaImportResultHelper::reportOutcome(page, patient, scope, *result, addedText))
            co_await scope.read(mediaListNotifierProvider(), patient.id())->refresh();
    } catch (const std::exception &error) {
        // Errors from the service lookups, the picker or the refresh surface as a snackbar, but
        // only while the page still exists.
        if (page)
            SnackbarController::showErrorSnackbar(page, error);
    }
}
