#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QWidget>

#include <functional>
#include <memory>

class MediaComparisonNotifier;
class QGridLayout;
class QLabel;
class QMimeData;
class QPushButton;
class StateScope;

// The comparison tray beside the calendar: pictures dragged from the patient's list wait here,
// up to six, with a numbered square showing where the next one goes; "Comparer" opens them side
// by side, "Reset" empties the tray.
class MediaComparisonDropZone final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString emptyText = QStringLiteral("Déplacer les images à comparer ici");
    static inline const QString compareText = QStringLiteral("Comparer");
    static inline const QString resetText = QStringLiteral("Reset");
    static inline const QString removeText = QStringLiteral("Retirer");
    static constexpr int columns = 3;
    static constexpr int cellSide = 70;

    // The tray's cells: one more than its pictures, the next place to fill, until it is full.
    static int slotCount(qsizetype entries);
    static int rowCount(qsizetype entries);
    static int trayHeight(qsizetype entries);

    // The address of a picture's thumbnail, empty when it cannot be had (the square stays grey).
    using UrlOf = std::function<QString(const MediaEntity &media)>;

    MediaComparisonDropZone(PatientEntity patient, StateScope &scope, UrlOf thumbnailUrl,
                            QWidget *parent = nullptr);

    QWidget *tray() const { return m_tray; }
    QPushButton *compareButton() const { return m_compare; }
    QPushButton *resetButton() const { return m_reset; }
    // What the cell at row × 3 + column shows: a picture, a numbered placeholder, or null.
    QWidget *cell(int index) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    QWidget *entryCell(const MediaEntity &media);
    QWidget *placeholderCell(int index);
    void openComparison();
    bool accepts(const QMimeData *data) const;

    PatientEntity m_patient;
    StateScope &m_scope;
    UrlOf m_thumbnailUrl;
    std::shared_ptr<MediaComparisonNotifier> m_entries;
    QWidget *m_tray;
    QGridLayout *m_grid;
    QLabel *m_empty;
    QPushButton *m_compare;
    QPushButton *m_reset;
};
