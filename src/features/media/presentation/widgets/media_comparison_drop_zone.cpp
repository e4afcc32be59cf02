/*
 * Keeps the tray of pictures waiting to be compared, backed by a MediaComparisonNotifier read from
 * the StateScope. Drops that carry MediaMimeData are added to that notifier. Each of its changed
 * signals makes rebuild() discard every cell and lay the tray out again from the entries: pictures
 * first, then one numbered placeholder while there is room, in a grid three wide. The buttons
 * below use the same entries: Comparer pushes MediaComparisonPage once two pictures are in, and
 * Reset clears them.
 */
#include "features/media/presentation/widgets/media_comparison_drop_zone.h"

#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/picture_view.h"
#include "core/state/state_scope.h"
#include "features/media/application/providers/media_comparison_notifier.h"
#include "features/media/presentation/pages/media_comparison_page.h"
#include "features/media/presentation/widgets/media_mime_data.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int gap = 8;
constexpr int removeSide = 20;

} // namespace

int MediaComparisonDropZone::slotCount(qsizetype entries)
{
    // For example, two pictures give three slots, the third a placeholder; at maxEntries no
    // placeholder is left.
    return entries < MediaComparisonNotifier::maxEntries ? int(entries) + 1
                                                         : MediaComparisonNotifier::maxEntries;
}

int MediaComparisonDropZone::rowCount(qsizetype entries)
{
    // Up to three slots fit on one row; more slots take two rows.
    return slotCount(entries) <= columns ? 1 : 2;
}

int MediaComparisonDropZone::trayHeight(qsizetype entries)
{
    // For example, one picture gives two slots on one row, so 1 × (70 + 8) + 10 = 88, the same as
    // the empty tray; four slots need two rows, so 2 × 78 + 10 = 166.
    return entries == 0 ? 88 : rowCount(entries) * (cellSide + gap) + 10;
}

MediaComparisonDropZone::MediaComparisonDropZone(PatientEntity patient, StateScope &scope, UrlOf thumbnailUrl,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_thumbnailUrl(std::move(thumbnailUrl))
    , m_entries(scope.read(mediaComparisonProvider()))
    , m_tray(new QWidget(this))
    , m_grid(new QGridLayout)
    , m_empty(new QLabel(emptyText, m_tray))
    , m_compare(new QPushButton(compareText, this))
    , m_reset(new QPushButton(resetText, this))
{
    setObjectName(QStringLiteral("MediaComparisonDropZone"));
    setAcceptDrops(true);
    m_tray->setObjectName(QStringLiteral("comparisonTray"));
    m_tray->setAttribute(Qt::WA_StyledBackground);
    m_tray->setStyleSheet(QStringLiteral("#comparisonTray { border: 1px solid %1; border-radius: 8px; }")
                              .arg(AppThemeData::mutedColor().name()));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));
    m_grid->setContentsMargins(gap, 5, gap, 5);
    m_grid->setSpacing(gap);
    auto *trayColumn = new QVBoxLayout(m_tray);
    trayColumn->setContentsMargins(0, 0, 0, 0);
    trayColumn->addWidget(m_empty);
    trayColumn->addLayout(m_grid);

    m_compare->setObjectName(QStringLiteral("comparisonCompareButton"));
    m_reset->setObjectName(QStringLiteral("comparisonResetButton"));
    m_reset->setFlat(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_compare);
    buttons->addWidget(m_reset);
    buttons->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_tray);
    column->addLayout(buttons);

    // Every change to the entries, whether made from this tray or elsewhere, reaches the tray
    // through rebuild.
    connect(m_entries.get(), &StateHolder::changed, this, &MediaComparisonDropZone::rebuild);
    connect(m_compare, &QPushButton::clicked, this, &MediaComparisonDropZone::openComparison);
    // Clearing only changes the notifier; the tray follows through the changed signal.
    connect(m_reset, &QPushButton::clicked, this, [this] { m_entries->clear(); });
    rebuild();
}

QWidget *MediaComparisonDropZone::cell(int index) const
{
    // Cells are placed row by row, so index 4 is row 1, column 1; an unused position gives null.
    const QLayoutItem *item = m_grid->itemAtPosition(index / columns, index % columns);
    return item ? item->widget() : nullptr;
}

void MediaComparisonDropZone::rebuild()
{
    // Every old cell is deleted before the new ones are built, so no cell outlives the entry it
    // showed.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<MediaEntity> &entries = m_entries->entries();
    const int slots = slotCount(entries.size());
    m_empty->setVisible(entries.isEmpty());
    if (!entries.isEmpty()) {
        // Positions past the last slot get nothing and stay empty. For example, two pictures with
        // room for more: indexes 0 and 1 are pictures, index 2 is placeholder "3", all on one row.
        for (int index = 0; index < rowCount(entries.size()) * columns; ++index) {
            QWidget *shown = index < entries.size() ? entryCell(entries.at(index))
                             : index < slots        ? placeholderCell(index)
                                                    : nullptr;
            if (shown)
                m_grid->addWidget(shown, index / columns, index % columns, Qt::AlignLeft | Qt::AlignTop);
        }
    }
    m_tray->setFixedHeight(trayHeight(entries.size()));
    // Two pictures is the least a comparison needs, the same bound that openComparison checks.
    m_compare->setEnabled(entries.size() >= 2);
    m_reset->setVisible(!entries.isEmpty());
}

QWidget *MediaComparisonDropZone::entryCell(const MediaEntity &media)
{
    auto *picture = new PictureView(sl().get<PictureLoader>(), m_tray);
    picture->setObjectName(QStringLiteral("comparisonEntry"));
    picture->setFixedSize(cellSide, cellSide);
    picture->setFit(PictureFit::Cover);
    picture->setCornerRadius(8);
    picture->setUrl(m_thumbnailUrl(media));
    auto *remove = new QToolButton(picture);
    remove->setObjectName(QStringLiteral("comparisonRemoveButton"));
    remove->setToolTip(removeText);
    remove->setAccessibleName(removeText);
    remove->setIcon(AppIcons::icon(AppIcons::close, Qt::white));
    remove->setIconSize(QSize(14, 14));
    remove->setCursor(Qt::PointingHandCursor);
    // Top-right corner with a 2 px inset: x = 70 − 20 − 2 = 48, y = 2.
    remove->setGeometry(cellSide - removeSide - 2, 2, removeSide, removeSide);
    remove->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 170); border: none; "
                                         "border-radius: %1px; }")
                              .arg(removeSide / 2));
    // The entry is captured by value, so the button removes the picture it was built for; the tray
    // then rebuilds through the notifier.
    connect(remove, &QToolButton::clicked, this, [this, media] { m_entries->remove(media); });
    return picture;
}

QWidget *MediaComparisonDropZone::placeholderCell(int index)
{
    // Numbered from 1, so the placeholder after two pictures reads 3.
    auto *placeholder = new QLabel(QString::number(index + 1), m_tray);
    placeholder->setObjectName(QStringLiteral("comparisonPlaceholder"));
    placeholder->setFixedSize(cellSide, cellSide);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px; color: %2; font-size: 28px; "
                       "font-weight: bold;")
            .arg(AppThemeData::placeholderColor().name(), AppThemeData::mutedColor().name()));
    return placeholder;
}

bool MediaComparisonDropZone::accepts(const QMimeData *data) const
{
    // A full tray refuses a drag while it is still hovering, so the cursor shows that no drop is
    // possible.
    return MediaMimeData::from(data) && !m_entries->isFull();
}

void MediaComparisonDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move share one rule, so the answer is the same when the drag arrives and while it
    // moves.
    dragMoveEvent(event);
}

void MediaComparisonDropZone::dragMoveEvent(QDragMoveEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MediaComparisonDropZone::dropEvent(QDropEvent *event)
{
    const MediaMimeData *dropped = MediaMimeData::from(event->mimeData());
    // Checked again at the drop, because the tray may have filled between the last move and the
    // drop.
    if (!dropped || m_entries->isFull()) {
        event->ignore();
        return;
    }
    // The tray is not rebuilt here; the notifier's changed signal does that after add.
    m_entries->add(dropped->media());
    event->acceptProposedAction();
}

void MediaComparisonDropZone::openComparison()
{
    Navigator *navigator = Navigator::root();
    // Nothing happens without a root navigator or with fewer than two pictures, which the disabled
    // button also prevents.
    if (!navigator || m_entries->size() < 2)
        return;
    // The patient passes through livePatient with the scope instead of being used as the copy held
    // since construction.
    navigator->push(new MediaComparisonPage(livePatient(m_scope, m_patient), m_entries->entries()));
}
