#pragma once

#include "core/presentation/routes/i_navigator_page.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class PatientDetailAppBar;
class StateScope;

// One patient's page: its bar, its pictures and the bottom bar. While the page is the topmost
// patient page, its patient is the current patient, the one new camera pictures go to.
class PatientDetailPage final : public QWidget, public INavigatorPage
{
    Q_OBJECT
public:
    explicit PatientDetailPage(PatientEntity patient, QWidget *parent = nullptr);
    ~PatientDetailPage() override;

    // The list's version of the patient (renames show at once), or the one it was opened with.
    PatientEntity livePatient() const;

    // Leaving: the selection ends, and the current patient goes back to the patient page below
    // (told to the server as opened again) or, with none left, is reset and "closed" is told.
    void leave() override;
    bool hasLeft() const { return m_left; }
    PatientDetailAppBar *appBar() const { return m_appBar; }

private:
    QCoro::Task<> afterFirstFrame();
    void becomeCurrent(const PatientEntity &patient);

    PatientEntity m_patient;
    StateScope &m_scope;
    PatientDetailAppBar *m_appBar;
    bool m_left = false;
};
