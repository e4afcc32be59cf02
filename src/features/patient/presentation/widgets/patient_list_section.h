#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class PatientListAppBar;
class PatientListNotifier;
class PatientListSectionData;
class QStackedWidget;
class StateMessageView;
class StateScope;

// The patient list of the home screen. It follows the shared list: a loading view, an error view
// with "Réessayer", or the tool row above the grid (or "Aucun patient n'a été trouvé"). Opening a
// patient is the host's to do; the section says which one.
class PatientListSection final : public QWidget
{
    Q_OBJECT
public:
    explicit PatientListSection(StateScope &scope, QWidget *parent = nullptr);

    PatientListAppBar *appBar() const { return m_appBar; }
    PatientListSectionData *grid() const { return m_grid; }
    // The view in front: "PatientListSectionLoading", "PatientListSectionError",
    // "PatientListSectionData" or "PatientListSectionEmpty".
    QString currentViewName() const;

Q_SIGNALS:
    void patientOpenRequested(const PatientEntity &patient);

private:
    void showState();
    void showGrid();
    QCoro::Task<> reload();
    QCoro::Task<> addPatient();
    QCoro::Task<> openMenu(PatientEntity patient, QPoint position);

    StateScope &m_scope;
    std::shared_ptr<PatientListNotifier> m_list;
    QStackedWidget *m_pages;
    StateMessageView *m_loading;
    StateMessageView *m_error;
    QWidget *m_dataPage;
    PatientListAppBar *m_appBar;
    QStackedWidget *m_dataContent;
    PatientListSectionData *m_grid;
    StateMessageView *m_empty;
};
