#pragma once

#include "core/state/async_state.h"
#include "core/state/state_holder.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class GetCurrentIdUseCase;
class GetPatientsUseCase;

using PatientListState = AsyncState<QList<PatientEntity>>;

// The practice's patients for the whole session, always in alphabetical order. Changes made on
// this workstation or reported by others are applied here without a reload; they wait for the
// next load while the list is loading or failed.
class PatientListNotifier final : public StateHolder, public std::enable_shared_from_this<PatientListNotifier>
{
    Q_OBJECT
public:
    PatientListNotifier(std::shared_ptr<GetCurrentIdUseCase> currentId,
                        std::shared_ptr<GetPatientsUseCase> getPatients);

    const PatientListState &state() const { return m_state; }
    // The listed version of a patient; none while the list is not loaded or lacks it.
    std::optional<PatientEntity> findById(const QString &id) const;

    // Loads again; never fails (a failure ends in the error state). When loads overlap, the
    // most recently started one decides the state.
    QCoro::Task<> refresh();
    // The first load, started by the provider as soon as the holder exists.
    void startFirstLoad();

    // A patient whose id is already listed replaces that entry instead of doubling it.
    void addPatient(const PatientEntity &patient);
    void updatePatient(const PatientEntity &patient);
    // By id: a local date change must not keep a patient deleted elsewhere on screen.
    void removePatient(const PatientEntity &patient);

private:
    void setState(PatientListState state);
    void setSortedData(QList<PatientEntity> patients);

    std::shared_ptr<GetCurrentIdUseCase> m_currentId;
    std::shared_ptr<GetPatientsUseCase> m_getPatients;
    PatientListState m_state = PatientListState::loading();
    quint64 m_loadGeneration = 0;
};
