/*
 * Builds a black page in three stacked parts: a top bar with the patient's name and the action
 * buttons, a body with the pictures in rows given by ComparisonArrangement, and a bottom bar with
 * the note and the logo. The Note, Copier and Exporter buttons each run a coroutine under
 * GuardedZone. Copying and exporting both go through capture(), which hides the buttons, switches
 * the pictures to their capturing look, waits for a redraw, renders the page through
 * ComparisonExportService and then restores the look. Each coroutine keeps a QPointer to the page
 * and checks it after awaiting, before it uses the page again.
 */
#include "features/media/presentation/pages/media_comparison_page.h"

#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/menu_awaiter.h"
#include "core/presentation/menus/app_menu.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/app_bar_button.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/presentation/services/comparison_export_service.h"
#include "features/media/presentation/widgets/comparison_arrangement.h"
#include "features/media/presentation/widgets/comparison_image_widget.h"
#include "features/media/presentation/widgets/comparison_note_dialog.h"

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Fixed heights in logical pixels for the top bar, the bottom bar and the logo inside it.
constexpr int topBarHeight = 48;
constexpr int bottomBarHeight = 40;
constexpr int logoHeight = 20;

// The logo drawn sharp at the print resolution of the export.
QPixmap logoPixmap()
{
    // The logo is scaled to 20 × 4 = 80 device pixels high and tagged with ratio 4, so it still
    // lays out 20 pixels high, with four device pixels for each.
    constexpr qreal ratio = 4.0;
    QPixmap logo(MediaComparisonPage::logoPath);
    // A pixmap that failed to load is returned null, and the logo label stays empty.
    if (logo.isNull())
        return logo;
    logo = logo.scaledToHeight(int(logoHeight * ratio), Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    return logo;
}

} // namespace

MediaComparisonPage::MediaComparisonPage(PatientEntity patient, QList<MediaEntity> medias, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_topBar(nullptr)
    , m_note(nullptr)
{
    setObjectName(QStringLiteral("MediaComparisonPage"));
    // Without this attribute a plain QWidget does not paint the background that the style sheet
    // sets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MediaComparisonPage { background: black; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    // The body takes all the height that the two fixed bars leave.
    column->addWidget(buildBody(medias), 1);
    column->addWidget(buildBottomBar());
}

QWidget *MediaComparisonPage::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("comparisonTopBar"));
    m_topBar->setFixedHeight(topBarHeight);
    m_topBar->setStyleSheet(AppBarButton::barStyleSheet());
    auto *title = new QLabel(m_patient.fullName(), m_topBar);
    title->setObjectName(QStringLiteral("comparisonTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    // Ignored horizontally, so a long name is cut instead of widening the bar.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(16, 0, 8, 0);
    row->addWidget(title, 1);
    // Each button built here runs its coroutine through GuardedZone and joins m_actions, so
    // capture hides it and action() can find it by tooltip.
    const auto add = [this, row](AppIcons::Name icon, const QString &text, auto run) {
        auto *button = new AppBarButton(icon, text, m_topBar);
        connect(button, &QToolButton::clicked, this, [this, run] { GuardedZone::spawn(run(this)); });
        row->addWidget(button);
        m_actions.append(button);
    };
    add(AppIcons::edit, QStringLiteral("Note"), [](MediaComparisonPage *page) { return page->editNote(); });
    add(AppIcons::contentCopy, QStringLiteral("Copier"),
        [](MediaComparisonPage *page) { return page->copy(); });
    add(AppIcons::download, QStringLiteral("Exporter"),
        [](MediaComparisonPage *page) { return page->chooseExport(); });
    auto *close = new AppBarButton(AppIcons::close, QStringLiteral("Fermer"), m_topBar);
    // Closing is synchronous, so it is connected directly, without a coroutine.
    connect(close, &QToolButton::clicked, this, &MediaComparisonPage::close);
    row->addWidget(close);
    m_actions.append(close);
    return m_topBar;
}

QWidget *MediaComparisonPage::buildBody(const QList<MediaEntity> &medias)
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("comparisonBody"));
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(ComparisonArrangement::spacing, ComparisonArrangement::spacing,
                             ComparisonArrangement::spacing, ComparisonArrangement::spacing);
    rows->setSpacing(ComparisonArrangement::spacing);
    // Stays empty when the user id cannot be read, and the URLs below are then built with an empty
    // id.
    QString userId;
    try {
        userId = sl().get<GetCurrentIdUseCase>()->execute();
    } catch (const std::exception &) {
        // Signed out meanwhile: the pictures show their error sign.
    }
    const auto urls = sl().get<GetMediaUrlUseCase>();
    const auto loader = sl().get<PictureLoader>();
    // Index into medias across all rows. The row counts from ComparisonArrangement must add up to
    // medias.size() for at() to stay in range.
    qsizetype next = 0;
    for (const int count : ComparisonArrangement::rows(int(medias.size()))) {
        auto *row = new QHBoxLayout;
        row->setSpacing(ComparisonArrangement::spacing);
        // A picture alone on its row keeps the width of one of a pair, centred.
        if (count == 1)
            row->addStretch(1);
        for (int i = 0; i < count; ++i, ++next) {
            const MediaEntity &media = medias.at(next);
            auto *picture =
                new ComparisonImageWidget(loader, urls->getThumbnailUrl(media, m_patient.id(), userId),
                                          urls->getPreviewUrl(media, m_patient.id(), userId), body);
            m_pictures.append(picture);
            row->addWidget(picture, 2);
        }
        if (count == 1)
            row->addStretch(1);
        // Every row has stretch 1, so the rows share the body's height equally.
        rows->addLayout(row, 1);
    }
    return body;
}

QWidget *MediaComparisonPage::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("comparisonBottomBar"));
    bar->setFixedHeight(bottomBarHeight);
    m_note = new QLabel(bar);
    m_note->setObjectName(QStringLiteral("comparisonNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179); font-size: 12px;"));
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Two lines of the note's type: more would leave the bar.
    m_note->setMaximumHeight(2 * m_note->fontMetrics().lineSpacing() + 2);
    auto *logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("comparisonLogo"));
    logo->setPixmap(logoPixmap());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(m_note, 1);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    return bar;
}

QToolButton *MediaComparisonPage::action(const QString &text) const
{
    // Compares each button's tooltip with text and returns null when none matches.
    const auto found = std::find_if(m_actions.cbegin(), m_actions.cend(),
                                    [&](const QToolButton *button) { return button->toolTip() == text; });
    return found == m_actions.cend() ? nullptr : *found;
}

void MediaComparisonPage::setNote(const QString &note)
{
    // The plain text is kept apart from the label so the note dialog opens on it.
    m_noteText = note;
    m_note->setText(note);
}

QCoro::Task<> MediaComparisonPage::editNote()
{
    // The dialog may outlive the page, so the note is set only when the page still exists.
    const QPointer<MediaComparisonPage> self(this);
    const QString note = co_await ComparisonNoteDialog::edit(this, m_noteText);
    if (self)
        setNote(note);
}

void MediaComparisonPage::setCapturing(bool capturing)
{
    // Every action button is hidden, Fermer included, and each picture switches to its capturing
    // look; false restores both.
    m_capturing = capturing;
    for (QToolButton *button : m_actions)
        button->setVisible(!capturing);
    for (ComparisonImageWidget *picture : m_pictures)
        picture->setCapturing(capturing);
}

template <typename Rendered>
QCoro::Task<Rendered> MediaComparisonPage::capture(std::function<Rendered(QWidget *)> render)
{
    const QPointer<MediaComparisonPage> self(this);
    setCapturing(true);
    // The page drawn once without its buttons before it is rendered.
    QTimer pause;
    pause.setSingleShot(true);
    // The 100 ms give the event loop time to repaint the page without its buttons before render
    // reads it.
    pause.start(std::chrono::milliseconds(100));
    co_await pause;
    // The page went while waiting. The exception ends copy or export in their catch, which shows
    // nothing since the page is gone.
    if (!self)
        throw std::runtime_error("comparison page closed during capture");
    // The capturing look is turned off whether render returns or throws.
    try {
        Rendered rendered = render(this);
        setCapturing(false);
        co_return rendered;
    } catch (...) {
        setCapturing(false);
        throw;
    }
}

QCoro::Task<> MediaComparisonPage::copy()
{
    const QPointer<MediaComparisonPage> self(this);
    try {
        // Any failure here, whether in the service lookup, the capture or the clipboard, lands in
        // the catch below and becomes an error snackbar if the page is still there.
        const auto service = sl().get<ComparisonExportService>();
        const QByteArray jpeg =
            co_await capture<QByteArray>([service](QWidget *area) { return service->captureJpg(area); });
        co_await service->copyToClipboard(jpeg);
        // The snackbar hangs on the page, so it is shown only if the page survived the awaits.
        if (self)
            SnackbarController::showMessageSnackbar(self, copiedText);
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}

QCoro::Task<> MediaComparisonPage::chooseExport()
{
    const QPointer<MediaComparisonPage> self(this);
    // The menu has the page as parent. entries holds its actions in the order of
    // comparisonExportFormats(), so the index of the chosen action gives the format.
    auto *menu = new AppMenu(this);
    menu->setObjectName(QStringLiteral("comparisonExportMenu"));
    QList<QAction *> entries;
    for (const ComparisonExportFormat format : comparisonExportFormats())
        entries.append(menu->addAction(comparisonExportLabel(format)));
    // The menu opens below the Exporter button, at its bottom-left corner mapped to the screen.
    const QToolButton *button = action(QStringLiteral("Exporter"));
    const QAction *chosen =
        co_await MenuAwaiter::choose(menu, button->mapToGlobal(QPoint(0, button->height())));
    // The index is -1 when the menu closed without a choice or with an action not in entries, and
    // then nothing is exported.
    const qsizetype index = entries.indexOf(chosen);
    if (self && index >= 0)
        co_await exportToFile(comparisonExportFormats().at(index));
}

QCoro::Task<> MediaComparisonPage::exportToFile(ComparisonExportFormat format)
{
    const QPointer<MediaComparisonPage> self(this);
    try {
        const auto service = sl().get<ComparisonExportService>();
        const QString name = ComparisonExportService::proposedFileName(m_patient, format);
        bool written = false;
        // The image format saves the same JPEG capture as copy; any other format renders a print
        // image and saves it as a PDF.
        if (format == ComparisonExportFormat::image) {
            const QByteArray jpeg =
                co_await capture<QByteArray>([service](QWidget *area) { return service->captureJpg(area); });
            written = co_await service->saveToFile(jpeg, name);
        } else {
            const QImage picture =
                co_await capture<QImage>([service](QWidget *area) { return service->capturePrint(area); });
            written = co_await service->savePdfToFile(picture, name);
        }
        // When the service reports nothing written, no message is shown.
        if (written && self)
            SnackbarController::showMessageSnackbar(self, exportedText);
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}

void MediaComparisonPage::close()
{
    // Pops only when this page is the navigator's top page; otherwise close does nothing.
    Navigator *navigator = Navigator::root();
    if (navigator && navigator->currentPage() == this)
        navigator->pop();
}
