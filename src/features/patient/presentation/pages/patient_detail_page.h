#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class PatientDetailAppBar;
class StateScope;

// One patient's page: its bar, its pictures and the bottom bar. While the page is the topmost
// patient page, its patient is the current patient, the one new camera pictures go to.
class PatientDetailPage final : public QWidget
{
    Q_OBJECT
public:
    explicit PatientDetailPage(PatientEntity patient, QWidget *parent = nullptr);
    ~PatientDetailPage() override;

    // The list's version of the patient (renames show at once), or the one it was opened with.
    PatientEntity livePatient() const;
    PatientDetailAppBar *appBar() const { return m_appBar; }

private:
    QCoro::Task<> afterFirstFrame();

    PatientEntity m_patient;
    StateScope &m_scope;
    PatientDetailAppBar *m_appBar;
};
