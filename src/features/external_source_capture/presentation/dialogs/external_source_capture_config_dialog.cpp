/*
 * Lists the running programs as soon as it opens, captures the chosen one's window, shows it in a
 * CaptureDrawingArea for the rectangle, and on "Sauvegarder" stores the target, the area and the
 * preview in turn. The three coroutines share m_busy (a capture is running), m_saving and
 * m_captureAgain (one more capture wanted), and updateControls derives every enabled and visible
 * state from them. Each coroutine copies the shared pointers it needs into locals and watches the
 * dialog through a QPointer, so members are touched after an await only while the dialog still
 * exists.
 */
#include "features/external_source_capture/presentation/dialogs/external_source_capture_config_dialog.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/services/platform_exception.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/worker_task.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/capture_window_png_use_case.h"
#include "features/external_source_capture/domain/usecases/list_running_apps_use_case.h"
#include "features/external_source_capture/domain/usecases/save_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/save_target_app_use_case.h"
#include "features/external_source_capture/presentation/dialogs/capture_area_from_drawing.h"
#include "features/external_source_capture/presentation/dialogs/capture_drawing_area.h"
#include "features/external_source_capture/presentation/dialogs/capture_preview_file.h"
#include "features/external_source_capture/presentation/dialogs/elided_combo_box.h"
#include "features/external_source_capture/presentation/dialogs/running_app_choice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString dialogTitle = QStringLiteral("Passerelle logiciel externe");
const QString refreshText = QStringLiteral("Rafraîchir");

// What the log shows of a channel error's details: "null" when it gave none.
QString detailsText(const QVariant &details)
{
    // A null details value would otherwise log as an empty string, which looks the same as empty
    // details.
    return details.isNull() ? QStringLiteral("null") : details.toString();
}
} // namespace

ExternalSourceCaptureConfigDialog::ExternalSourceCaptureConfigDialog(QWidget *parent)
    : QDialog(parent)
    , m_listApps(sl().get<ListRunningAppsUseCase>())
    , m_captureWindow(sl().get<CaptureWindowPngUseCase>())
    , m_saveTarget(sl().get<SaveTargetAppUseCase>())
    , m_saveArea(sl().get<SaveCaptureAreaUseCase>())
    , m_repository(sl().get<IExternalSourceCaptureRepository>())
    , m_log(sl().get<ILogRepository>())
    , m_appChoice(new ElidedComboBox(this))
    , m_refresh(new QToolButton(this))
    , m_busyRing(new ProgressRing(20, AppThemeData::primaryColor(), this))
    , m_instruction(new QLabel(QStringLiteral("Dessinez un rectangle autour du nom du patient"), this))
    , m_drawing(new CaptureDrawingArea(this))
    , m_noCapture(new QLabel(QStringLiteral("Aucune capture"), this))
    , m_save(new BusyButton(QStringLiteral("Sauvegarder"), AppThemeData::primaryColor(), this))
{
    setObjectName(QStringLiteral("externalSourceCaptureConfigDialog"));
    setWindowTitle(dialogTitle);
    setAccessibleName(dialogTitle);
    setModal(true);
    resize(820, 560);

    m_appChoice->setObjectName(QStringLiteral("runningAppChoice"));
    m_appChoice->setAccessibleName(QStringLiteral("Sélectionner une application"));
    m_appChoice->setPlaceholderText(QStringLiteral("Sélectionner une application"));
    m_refresh->setObjectName(QStringLiteral("refreshCapture"));
    m_refresh->setIcon(AppIcons::icon(AppIcons::refresh));
    m_refresh->setToolTip(refreshText);
    m_refresh->setAccessibleName(refreshText);
    m_refresh->setAutoRaise(true);
    m_refresh->setFocusPolicy(Qt::StrongFocus);
    m_busyRing->setObjectName(QStringLiteral("captureBusyRing"));
    m_busyRing->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(m_appChoice, 1);
    top->addWidget(m_refresh);
    top->addWidget(m_busyRing);

    m_instruction->setObjectName(QStringLiteral("drawingInstruction"));
    m_instruction->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::secondaryTextColor().name()));
    m_drawing->setObjectName(QStringLiteral("captureDrawingArea"));
    m_drawing->setAccessibleName(QStringLiteral("Capture de l'application"));
    m_drawing->setAccessibleDescription(m_instruction->text());
    m_noCapture->setObjectName(QStringLiteral("noCaptureText"));
    m_noCapture->setAlignment(Qt::AlignCenter);
    m_noCapture->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));

    m_save->setObjectName(QStringLiteral("saveCaptureConfiguration"));
    // Keeps the button from becoming the dialog's default, so Enter, which the drawing area uses
    // to place a rectangle, never saves by accident.
    m_save->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_save);

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_instruction);
    // The drawing area and the "Aucune capture" text share the same stretch; updateControls shows
    // only one of them at a time.
    column->addWidget(m_drawing, 1);
    column->addWidget(m_noCapture, 1);
    column->addLayout(bottom);

    setTabOrder(m_appChoice, m_refresh);
    setTabOrder(m_refresh, m_drawing);
    setTabOrder(m_drawing, m_save);

    // activated fires only on a user's choice, not on the clear and setCurrentIndex(-1) done when
    // the list is filled.
    connect(m_appChoice, &QComboBox::activated, this, &ExternalSourceCaptureConfigDialog::choose);
    connect(m_refresh, &QToolButton::clicked, this, &ExternalSourceCaptureConfigDialog::refresh);
    connect(m_save, &QPushButton::clicked, this, &ExternalSourceCaptureConfigDialog::save);
    connect(m_drawing, &CaptureDrawingArea::rectangleChanged, this,
            &ExternalSourceCaptureConfigDialog::updateControls);

    updateControls();
    m_appChoice->setFocus();
    // Listing starts at once, so the list fills while the dialog is already shown.
    GuardedZone::spawn(listRunningApps());
}

void ExternalSourceCaptureConfigDialog::choose(int index)
{
    // Index -1, which the placeholder stands for, and stale indices are ignored.
    if (index < 0 || index >= m_apps.size())
        return;
    m_chosen = m_apps.at(index);
    updateControls();
    // The list stays usable during a capture (arrow keys walk it); the latest choice is captured
    // once the running one is done.
    if (m_busy)
        m_captureAgain = true;
    else
        GuardedZone::spawn(captureChosen());
}

void ExternalSourceCaptureConfigDialog::refresh()
{
    // Unlike choose, a refresh while busy is dropped rather than queued.
    if (!m_chosen || m_busy)
        return;
    GuardedZone::spawn(captureChosen());
}

void ExternalSourceCaptureConfigDialog::save()
{
    // The enabled state already stands for a choice, a capture, a rectangle and no capture
    // running, which saveChosen dereferences without checking; m_saving blocks a second save
    // started before the button is disabled.
    if (!m_save->isEnabled() || m_saving)
        return;
    GuardedZone::spawn(saveChosen());
}

QCoro::Task<> ExternalSourceCaptureConfigDialog::listRunningApps()
{
    const QPointer<ExternalSourceCaptureConfigDialog> self(this);
    const auto listApps = m_listApps;
    const auto log = m_log;
    QList<RunningAppEntity> apps;
    // On failure apps stays empty, so the list below is emptied rather than left as it was.
    try {
        apps = co_await listApps->execute();
    } catch (const std::exception &error) {
        log->logError(QStringLiteral("ConfigDialog list running apps error"), error);
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
    if (!self)
        co_return;
    m_apps = apps;
    m_appChoice->clear();
    for (const RunningAppEntity &app : std::as_const(m_apps)) {
        m_appChoice->addItem(RunningAppChoice::label(app));
        m_appChoice->setItemData(m_appChoice->count() - 1, app.id(), Qt::ToolTipRole);
    }
    // No entry is chosen for the user; the placeholder shows until one is picked.
    m_appChoice->setCurrentIndex(-1);
    updateControls();
    Q_EMIT runningAppsListed();
}

QCoro::Task<> ExternalSourceCaptureConfigDialog::captureChosen()
{
    const QPointer<ExternalSourceCaptureConfigDialog> self(this);
    const auto captureWindow = m_captureWindow;
    const auto log = m_log;
    // Read before the first await, so each run captures the choice made before it started; choices
    // made during it are picked up by the next run.
    const TargetAppEntity target = RunningAppChoice::target(*m_chosen);
    setBusy(true);
    // The outer optional is empty when the call threw; the inner one is empty when it returned no
    // picture.
    std::optional<std::optional<QByteArray>> captured;
    try {
        captured = co_await captureWindow->execute(target);
    } catch (const PlatformException &error) {
        log->logError(QStringLiteral("ConfigDialog capture PlatformException: code=%1 msg=%2 details=%3")
                          .arg(error.code(), error.message(), detailsText(error.details())),
                      error);
        if (self)
            SnackbarController::showMessageSnackbar(
                self, QStringLiteral("Erreur capture: %1 %2").arg(error.code(), error.message()));
    } catch (const std::exception &error) {
        log->logError(QStringLiteral("ConfigDialog unexpected capture error"), error);
        if (self)
            SnackbarController::showMessageSnackbar(self, QStringLiteral("Erreur capture inconnue"));
    }
    QImage picture;
    if (captured && *captured) {
        const QByteArray png = **captured;
        try {
            // Decoding a large PNG runs on a worker so the dialog stays responsive.
            picture = co_await runOnWorker([png] { return QImage::fromData(png, "PNG"); });
        } catch (const std::exception &error) {
            log->logError(QStringLiteral("ConfigDialog unexpected capture error"), error);
        }
    }
    if (!self)
        co_return;
    if (captured) {
        // A capture that failed leaves the previous one and its rectangle usable.
        m_capturePng = *captured;
        // Bytes that do not decode still count as a capture, but the drawing area gets a null
        // image and ignores mouse and keys, so no rectangle and no save follow.
        m_capturePixels = picture.isNull() ? QSize(0, 0) : picture.size();
        m_drawing->setCapture(picture);
        // A rectangle drawn on the previous picture would not match the new one.
        m_drawing->clearRectangle();
    }
    setBusy(false);
    Q_EMIT captureFinished();
    // Several choices made during one capture lead to a single extra capture of the latest.
    if (std::exchange(m_captureAgain, false))
        GuardedZone::spawn(captureChosen());
}

QCoro::Task<> ExternalSourceCaptureConfigDialog::saveChosen()
{
    const QPointer<ExternalSourceCaptureConfigDialog> self(this);
    const auto saveTarget = m_saveTarget;
    const auto saveArea = m_saveArea;
    const auto repository = m_repository;
    const auto log = m_log;
    const TargetAppEntity target = RunningAppChoice::target(*m_chosen);
    // The rectangle is in the drawing area's coordinates; while that area is hidden or has no
    // size, the dialog's size stands in for it.
    const QSize box = m_drawing->isVisible() && !m_drawing->size().isEmpty() ? m_drawing->size() : size();
    const CaptureAreaEntity area =
        CaptureAreaFromDrawing::compute(*m_drawing->rectangle(), box, m_capturePixels);
    // Copied before the first await, so the worker writes these bytes even if a new capture
    // replaces m_capturePng meanwhile.
    const QByteArray png = *m_capturePng;
    m_saving = true;
    m_save->setBusy(true);
    updateControls();
    bool saved = false;
    try {
        // Each step is awaited in turn; the first one that throws skips the rest and the dialog
        // stays open.
        co_await saveTarget->execute(target);
        co_await saveArea->execute(area);
        const QString path = co_await runOnWorker([png] { return CapturePreviewFile::write(png); });
        co_await repository->saveLastPreviewPngPath(path);
        saved = true;
    } catch (const std::exception &error) {
        log->logError(QStringLiteral("ConfigDialog save error"), error);
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
    if (!self)
        co_return;
    m_saving = false;
    m_save->setBusy(false);
    updateControls();
    // Only a full success closes the dialog as accepted.
    if (saved)
        accept();
}

void ExternalSourceCaptureConfigDialog::setBusy(bool busy)
{
    m_busy = busy;
    // The ring is the only sign of a running capture, as the list stays enabled.
    m_busyRing->setVisible(busy);
    updateControls();
}

void ExternalSourceCaptureConfigDialog::updateControls()
{
    const bool hasCapture = m_capturePng.has_value();
    m_appChoice->setEnabled(!m_saving);
    m_refresh->setEnabled(m_chosen.has_value() && !m_busy && !m_saving);
    m_instruction->setVisible(hasCapture);
    m_drawing->setVisible(hasCapture);
    m_noCapture->setVisible(!hasCapture);
    // Without a rectangle there is no area to store, so a fresh capture disables saving until one
    // is drawn.
    m_save->setEnabled(m_chosen.has_value() && hasCapture && m_drawing->rectangle().has_value() && !m_busy &&
                       !m_saving);
}
