/*
 * Holds the patients the grid shows and answers each view role from them on demand. It gives the
 * name roles, a formatted date, and the avatar initial and colour, both of which come from the
 * full name.
 */
#include "features/patient/presentation/widgets/patient_list_model.h"

#include "features/patient/presentation/utils/patient_ui_utils.h"

#include <QLocale>

void PatientListModel::setPatients(QList<PatientEntity> patients)
{
    // An equal list skips the model reset, which would make views drop their selection and current
    // item. Any difference resets the whole model.
    if (patients == m_patients)
        return;
    beginResetModel();
    m_patients = std::move(patients);
    endResetModel();
}

int PatientListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_patients.size());
}

QString PatientListModel::dateText(const QDateTime &date)
{
    // Uses the default QLocale, so the month names follow the application's locale.
    return QLocale().toString(date, QStringLiteral("dd MMM yyyy"));
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_patients.size())
        return {};
    const PatientEntity &patient = m_patients.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return patient.fullName();
    case FirstNameRole:
        return patient.firstName();
    case LastNameRole:
        return patient.lastName();
    case DateTextRole:
        return dateText(patient.lastModifiedDate());
    case InitialRole:
        // The initial and the colour both come from the full name, so two patients with the same
        // name get the same avatar.
        return PatientUiUtils::getInitial(patient.fullName());
    case AvatarColorRole:
        return PatientUiUtils::getColorForPatient(patient.fullName());
    default:
        return {};
    }
}
