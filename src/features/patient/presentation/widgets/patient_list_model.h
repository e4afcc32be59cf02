#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QAbstractListModel>
#include <QList>

// The patients the grid shows, in grid order. The view paints them; no widget per patient, so a
// practice of thousands of patients scrolls and filters smoothly.
class PatientListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        FirstNameRole = Qt::UserRole + 1,
        LastNameRole,
        DateTextRole,
        InitialRole,
        AvatarColorRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setPatients(QList<PatientEntity> patients);
    const QList<PatientEntity> &patients() const { return m_patients; }
    const PatientEntity &patientAt(int row) const { return m_patients.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "05 févr. 2024": the date in its own zone, as the server or this workstation wrote it.
    static QString dateText(const QDateTime &date);

private:
    QList<PatientEntity> m_patients;
};
