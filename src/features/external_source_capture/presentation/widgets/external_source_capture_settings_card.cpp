/*
 * Builds the settings card that shows whether screen recording is allowed, which application and
 * area are configured, and pictures from the last capture. The constructor resolves its use cases
 * from the service locator, lays out the widgets, draws once and queues a first reload(). load()
 * reads the permission, area, target and preview path one after another, builds the pictures
 * through runOnWorker, and then stores everything and calls redraw() only if no newer load has
 * started. redraw() derives every widget's visibility and content from m_hasPermission, m_area,
 * m_target and m_pictures, so any change of state is made in those fields first and then redrawn.
 */
#include "features/external_source_capture/presentation/widgets/external_source_capture_settings_card.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/elided_line_label.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/worker_task.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/load_target_app_use_case.h"
#include "features/external_source_capture/domain/usecases/open_screen_capture_settings_use_case.h"
#include "features/external_source_capture/presentation/dialogs/external_source_capture_config_dialog.h"
#include "features/external_source_capture/presentation/widgets/capture_preview_box.h"
#include "features/external_source_capture/presentation/widgets/screen_capture_permission_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Heights given to the two CapturePreviewBox instances: the full capture and the cropped analysed
// area.
constexpr int previewHeight = 260;
constexpr int cropPreviewHeight = 120;
// Used both for the pixmap size and for the fixed label size, so the label exactly fits the drawn
// icon.
constexpr int iconSide = 20;
// One message is shared by every logged failure in load(), orNone and checkPermission().
const QString loadFailure = QStringLiteral("ExternalSourceCaptureSettingsCard load error");

QLabel *iconLabel(AppIcons::Name name, QWidget *parent)
{
    // The parent owns the label. The pixmap is drawn at the parent's device pixel ratio, so it
    // stays sharp on high-density screens.
    auto *label = new QLabel(parent);
    label->setPixmap(
        AppIcons::pixmap(name, iconSide, AppThemeData::primaryColor(), parent->devicePixelRatioF()));
    label->setFixedSize(iconSide, iconSide);
    return label;
}

QString percent(double fraction)
{
    // Turns a fraction into a percentage with one decimal. For example, 0.125 gives "12.5" and 1
    // gives "100.0".
    return QString::number(fraction * 100, 'f', 1);
}

// A configuration that does not read back is shown as not configured; the log keeps why.
template <typename T>
QCoro::Task<std::optional<T>> orNone(QCoro::Task<std::optional<T>> task, std::shared_ptr<ILogRepository> log)
{
    // Only std::exception is caught here. Any other exception goes on to the awaiting load().
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &error) {
        log->logError(loadFailure, error);
    }
    co_return std::nullopt;
}
} // namespace

ExternalSourceCaptureSettingsCard::ExternalSourceCaptureSettingsCard(QWidget *parent)
    : QFrame(parent)
    , m_permission(sl().get<HasScreenCapturePermissionUseCase>())
    , m_openSettings(sl().get<OpenScreenCaptureSettingsUseCase>())
    , m_loadArea(sl().get<LoadCaptureAreaUseCase>())
    , m_loadTarget(sl().get<LoadTargetAppUseCase>())
    , m_repository(sl().get<IExternalSourceCaptureRepository>())
    , m_log(sl().get<ILogRepository>())
    , m_configure(new QPushButton(QStringLiteral("Configurer"), this))
    , m_emptyText(new QLabel(this))
    , m_targetRow(new QWidget(this))
    , m_targetName(new ElidedLineLabel(m_targetRow))
    , m_preview(new CapturePreviewBox(previewHeight, this))
    , m_cropHeading(new QLabel(QStringLiteral("Aperçu de la zone analysée"), this))
    , m_crop(new CapturePreviewBox(cropPreviewHeight, this))
    , m_permissionPanel(new ScreenCapturePermissionPanel(this))
{
    // The object name is needed by the #id selector below, so the border and radius apply to the
    // frame alone and not to its child labels.
    setObjectName(QStringLiteral("externalSourceCaptureSettingsCard"));
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("#externalSourceCaptureSettingsCard { background: %1; border: 1px solid %2; "
                                 "border-radius: 12px; }")
                      .arg(palette().color(QPalette::Base).name(), AppThemeData::borderColor().name()));

    auto *heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; color: %1;")
                               .arg(AppThemeData::textColor().name()));
    auto *line = new QLabel(QStringLiteral("Configurez la capture depuis une application externe."), this);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::secondaryTextColor().name()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(heading);
    texts->addWidget(line);
    m_configure->setObjectName(QStringLiteral("configureExternalSourceCapture"));
    // The accessible name is copied from the visible text, so screen readers announce the same
    // word.
    m_configure->setAccessibleName(m_configure->text());
    m_configure->setIcon(AppIcons::icon(AppIcons::settings));
    auto *header = new QHBoxLayout;
    // The header row holds the icon, then the text column, which takes all spare width (stretch
    // 1), then the button, both aligned to the top.
    header->addWidget(iconLabel(AppIcons::photoCamera, this), 0, Qt::AlignTop);
    header->addLayout(texts, 1);
    header->addWidget(m_configure, 0, Qt::AlignTop);

    // This text is visible only when permission is granted but there is no preview picture yet.
    m_emptyText->setObjectName(QStringLiteral("externalSourceCaptureEmptyText"));
    m_emptyText->setText(
        QStringLiteral("Cliquez sur \"Configurer\" pour choisir l'application cible et la zone de "
                       "capture. Un aperçu s'affichera ici après la première capture."));
    m_emptyText->setWordWrap(true);
    m_emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));

    m_targetRow->setObjectName(QStringLiteral("externalSourceCaptureTarget"));
    m_targetName->setObjectName(QStringLiteral("externalSourceCaptureTargetName"));
    auto *targetLine = new QHBoxLayout(m_targetRow);
    // Zero margins keep the target row aligned with the other widgets of the column.
    targetLine->setContentsMargins(0, 0, 0, 0);
    targetLine->addWidget(iconLabel(AppIcons::gridOn, m_targetRow));
    targetLine->addWidget(m_targetName, 1);

    m_preview->setObjectName(QStringLiteral("externalSourceCapturePreview"));
    m_preview->setAccessibleName(QStringLiteral("Aperçu de la capture"));
    m_cropHeading->setObjectName(QStringLiteral("externalSourceCaptureCropHeading"));
    m_cropHeading->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(AppThemeData::secondaryTextColor().name()));
    m_crop->setObjectName(QStringLiteral("externalSourceCaptureCropPreview"));
    m_crop->setAccessibleName(m_cropHeading->text());

    // The column order is the reading order: header, hint, target, preview, crop heading, crop,
    // permission panel. Visibility, not removal, decides which of them appear.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(m_emptyText);
    column->addWidget(m_targetRow);
    column->addWidget(m_preview);
    column->addWidget(m_cropHeading);
    column->addWidget(m_crop);
    column->addWidget(m_permissionPanel);

    // The lambdas use `this` as connection context, so they are disconnected when the card is
    // destroyed. The openSettings lambda copies the shared pointer, so the task it starts keeps
    // the use case alive by itself.
    connect(m_configure, &QPushButton::clicked, this, [this] { GuardedZone::spawn(configure()); });
    connect(m_permissionPanel, &ScreenCapturePermissionPanel::openSettingsRequested, this,
            [openSettings = m_openSettings] { GuardedZone::spawn(openSettings->execute()); });
    connect(m_permissionPanel, &ScreenCapturePermissionPanel::checkRequested, this,
            [this] { GuardedZone::spawn(checkPermission()); });

    // This first draw uses the default field values, with permission assumed true, until the
    // queued load replaces them.
    redraw();
    // Once the caller has had the card: a load that finishes at once must still be seen.
    QMetaObject::invokeMethod(this, &ExternalSourceCaptureSettingsCard::reload, Qt::QueuedConnection);
}

// For example, an area with x 0.1, y 0.25, w 0.5 and h 0.3 gives "Zone : 10.0%, 25.0%\n Taille :
// 50.0% × 30.0%".
QString ExternalSourceCaptureSettingsCard::areaToolTip(const std::optional<CaptureAreaEntity> &area)
{
    if (!area)
        return QString();
    return QStringLiteral("Zone : %1%, %2%\n Taille : %3% × %4%")
        .arg(percent(area->x()), percent(area->y()), percent(area->w()), percent(area->h()));
}

void ExternalSourceCaptureSettingsCard::reload()
{
    GuardedZone::spawn(load());
}

QCoro::Task<> ExternalSourceCaptureSettingsCard::load()
{
    // self detects that the card was deleted while this coroutine was suspended. generation marks
    // this load, so that only the newest one applies. For example, if load A takes 1 and load B
    // takes 2, A finishing late sees 1 != 2 and discards its results.
    const QPointer<ExternalSourceCaptureSettingsCard> self(this);
    const quint64 generation = ++m_generation;
    // The collaborators are copied into the coroutine frame, so the awaits below never go through
    // `this`, which may be gone by the time they resume.
    const auto permission = m_permission;
    const auto loadArea = m_loadArea;
    const auto loadTarget = m_loadTarget;
    const auto repository = m_repository;
    const auto log = m_log;

    // A permission check that throws counts as not granted, which shows the permission panel.
    bool hasPermission = false;
    try {
        hasPermission = co_await permission->execute();
    } catch (const std::exception &error) {
        log->logError(loadFailure, error);
    }
    // Each read fails on its own: a missing or broken value becomes nullopt without stopping the
    // reads that follow.
    const std::optional<CaptureAreaEntity> area = co_await orNone(loadArea->execute(), log);
    const std::optional<TargetAppEntity> target = co_await orNone(loadTarget->execute(), log);
    const std::optional<QString> previewPath = co_await orNone(repository->loadLastPreviewPngPath(), log);
    // If building the pictures throws, they stay default-constructed. The lambda captures only
    // copies of the path and area, never a member of the card.
    CaptureCardPictures pictures;
    try {
        pictures = co_await runOnWorker(
            [previewPath, area] { return CaptureCardPictures::load(previewPath, area); });
    } catch (const std::exception &error) {
        log->logError(loadFailure, error);
    }
    // Nothing has touched the card before this point, so an abandoned or superseded load leaves no
    // trace in it.
    if (!self || generation != m_generation)
        co_return;
    // All four fields are replaced together before redraw(), so the card never shows a mix of two
    // loads.
    m_hasPermission = hasPermission;
    m_area = area;
    m_target = target;
    m_pictures = pictures;
    redraw();
    // Only the load that actually applied its results emits loaded().
    Q_EMIT loaded();
}

QCoro::Task<> ExternalSourceCaptureSettingsCard::configure()
{
    const QPointer<ExternalSourceCaptureSettingsCard> self(this);
    // The dialog goes with the card when the card goes first; otherwise it is deleted here.
    const QPointer<ExternalSourceCaptureConfigDialog> dialog = new ExternalSourceCaptureConfigDialog(this);
    co_await DialogAwaiter::open(dialog);
    // If the card and its child dialog were destroyed meanwhile, the QPointer is null and deleting
    // a null pointer does nothing.
    delete dialog.data();
    // The reload goes through self because `this` may no longer be valid after the dialog wait.
    if (self)
        co_await self->load();
}

QCoro::Task<> ExternalSourceCaptureSettingsCard::checkPermission()
{
    const QPointer<ExternalSourceCaptureSettingsCard> self(this);
    // The collaborators are copied for the same reason as in load(): they must outlive a card
    // destroyed mid-await.
    const auto permission = m_permission;
    const auto log = m_log;
    // A check that throws counts as not granted.
    bool granted = false;
    try {
        granted = co_await permission->execute();
    } catch (const std::exception &error) {
        log->logError(loadFailure, error);
    }
    if (!self)
        co_return;
    // Only the permission is refreshed; the area, target and pictures stay from the last load.
    // m_generation is not bumped, so a load still running can later overwrite this value.
    m_hasPermission = granted;
    redraw();
    // The user hears the result either way, because the panel may look unchanged when permission
    // is still missing.
    SnackbarController::showMessageSnackbar(
        this, granted ? QStringLiteral("Autorisation d'enregistrement de l'écran accordée")
                      : QStringLiteral("Autorisation d'enregistrement de l'écran non accordée"));
}

void ExternalSourceCaptureSettingsCard::redraw()
{
    // There are three cases. Without permission, only the permission panel shows. With permission
    // but no preview, the button and the hint show. With a preview, the preview shows, plus the
    // target row if a target exists and the crop if one was built.
    const bool withPreview = m_hasPermission && m_pictures.hasPreview();
    m_configure->setVisible(m_hasPermission);
    m_permissionPanel->setVisible(!m_hasPermission);
    m_emptyText->setVisible(m_hasPermission && !withPreview);

    m_targetRow->setVisible(withPreview && m_target.has_value());
    // The text and tooltips are set even while hidden, so a target that disappears leaves no stale
    // name behind.
    m_targetName->setText(m_target ? m_target->displayName() : QString());
    m_targetName->setAccessibleName(m_targetName->text());
    // The target id appears as the tooltip of both the row and its label, so hovering either shows
    // it.
    m_targetRow->setToolTip(m_target ? m_target->id() : QString());
    m_targetName->setToolTip(m_targetRow->toolTip());

    m_preview->setVisible(withPreview);
    m_preview->setImage(m_pictures.preview());
    // The overlay is sized from the preview image itself, so the area is drawn at the picture's
    // scale. Without an area the overlay is cleared.
    m_preview->setOverlay(
        m_area ? std::make_optional(CaptureAreaOverlayPainter(*m_area, m_pictures.preview().size()))
               : std::nullopt);
    m_preview->setToolTip(areaToolTip(m_area));

    // The crop heading and the crop image are shown and hidden together.
    m_cropHeading->setVisible(withPreview && m_pictures.hasCrop());
    m_crop->setVisible(withPreview && m_pictures.hasCrop());
    m_crop->setImage(m_pictures.crop());
}
