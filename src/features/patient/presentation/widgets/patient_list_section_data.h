#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QListView>

class PatientListModel;
class PatientTileDelegate;

// The grid of patient tiles: square tiles at most 196 wide, as many columns as fit, 12 between
// them. A click opens the patient; a right click or a long press asks for the tile's menu.
class PatientListSectionData final : public QListView
{
    Q_OBJECT
public:
    static constexpr int maxTileSide = 196;
    static constexpr int gap = 12;

    explicit PatientListSectionData(QWidget *parent = nullptr);

    void setPatients(QList<PatientEntity> patients);
    const QList<PatientEntity> &patients() const;
    int tileSide() const { return m_tileSide; }
    // The global position of a patient's tile centre, for tests and the menu.
    QRect tileRect(int row) const;

Q_SIGNALS:
    void patientActivated(const PatientEntity &patient);
    void patientMenuRequested(const PatientEntity &patient, const QPoint &globalPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutTiles();

    PatientListModel *m_model;
    PatientTileDelegate *m_delegate;
    int m_tileSide = maxTileSide;
};
