/*
 * Shows patients as a grid of square tiles in a QListView in icon mode. A PatientListModel holds
 * the list and a PatientTileDelegate paints each tile. Each resize recomputes the column count and
 * the tile side, hands the side to the delegate and then relays out, so the grid cells and the
 * delegate's size hint stay in step. Clicks, the Menu key, and Return, Enter or Space become
 * patientActivated or patientMenuRequested, carrying the patient at the tile's row. The grid
 * itself opens nothing.
 */
#include "features/patient/presentation/widgets/patient_list_section_data.h"

#include "features/patient/presentation/widgets/patient_list_model.h"
#include "features/patient/presentation/widgets/patient_tile_delegate.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <cmath>

PatientListSectionData::PatientListSectionData(QWidget *parent)
    : QListView(parent)
    , m_model(new PatientListModel(this))
    , m_delegate(new PatientTileDelegate(this))
{
    setObjectName(QStringLiteral("PatientListSectionData"));
    setAccessibleName(QStringLiteral("Patients"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The margin is 16 − 6 = 10 above and below. Each grid cell is a gap wider than its tile,
    // which leaves half a gap of cell around the tile.
    setViewportMargins(0, 16 - gap / 2, 0, 16 - gap / 2);
    verticalScrollBar()->setSingleStep(24);

    // Only the click: `activated` also comes from a single click on desktops that activate on
    // single click, and one click would open two pages. The keyboard has its own keys below.
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT patientActivated(m_model->patientAt(index.row())); });
    // Only a press on a tile asks for a menu; empty space between or below tiles does nothing. The
    // position arrives in viewport coordinates, so it is mapped from the viewport to global.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex index = indexAt(position);
        if (index.isValid())
            Q_EMIT patientMenuRequested(m_model->patientAt(index.row()), viewport()->mapToGlobal(position));
    });
}

// The list is moved into the model, which is the only store of patients. patients() reads it back
// from the model.
void PatientListSectionData::setPatients(QList<PatientEntity> patients)
{
    m_model->setPatients(std::move(patients));
}

const QList<PatientEntity> &PatientListSectionData::patients() const
{
    return m_model->patients();
}

// visualRect gives the tile's rectangle in viewport coordinates, not a global position.
QRect PatientListSectionData::tileRect(int row) const
{
    return visualRect(m_model->index(row));
}

// The base class runs first so that viewport()->width() already holds the new width when the tiles
// are recomputed.
void PatientListSectionData::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    layoutTiles();
}

// Return, Enter, Space and Menu are consumed only when a tile is current. Every other key, and
// these keys with no current tile, fall through to QListView for arrow navigation.
void PatientListSectionData::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's way to the tile menu.
    if (event->key() == Qt::Key_Menu && currentIndex().isValid()) {
        // There is no pointer position for the Menu key, so the menu is anchored at the tile's
        // centre.
        const QRect tile = visualRect(currentIndex());
        Q_EMIT patientMenuRequested(m_model->patientAt(currentIndex().row()),
                                    viewport()->mapToGlobal(tile.center()));
        return;
    }
    const bool opens =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && currentIndex().isValid()) {
        Q_EMIT patientActivated(m_model->patientAt(currentIndex().row()));
        return;
    }
    QListView::keyPressEvent(event);
}

// Columns = ceil((width + 12) / 208), so no tile exceeds 196 unless the floor of 80 applies. At
// width 600: ceil(612 / 208) = 3 columns, side (600 − 36) / 3 = 188, cells 200×200. At width 50: 1
// column, side max(80, 38) = 80, wider than the viewport.
void PatientListSectionData::layoutTiles()
{
    // The clamp keeps the arithmetic sane before the viewport has a size.
    const int width = std::max(1, viewport()->width());
    const int columns = std::max(1, int(std::ceil(double(width + gap) / (maxTileSide + gap))));
    m_tileSide = std::max(80, (width - gap * columns) / columns);
    setGridSize(QSize(m_tileSide + gap, m_tileSide + gap));
    m_delegate->setTileSide(m_tileSide);
    // Forces the new grid size and size hint to apply now rather than at the next scheduled
    // layout.
    doItemsLayout();
}
