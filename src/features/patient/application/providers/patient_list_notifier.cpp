/*
 * Holds the patient list as loading, data or error and emits changed on every state change.
 * refresh asks the server for the user's patients. addPatient, updatePatient and removePatient
 * edit a copy of the loaded list and store it back. Each of them does nothing unless data is held.
 * Except for removal, the stored list is sorted alphabetically again.
 */
#include "features/patient/application/providers/patient_list_notifier.h"

#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/domain/usecases/get_patients_use_case.h"
#include "features/patient/domain/utils/patient_utility.h"

PatientListNotifier::PatientListNotifier(std::shared_ptr<GetCurrentIdUseCase> currentId,
                                         std::shared_ptr<GetPatientsUseCase> getPatients)
    : m_currentId(std::move(currentId))
    , m_getPatients(std::move(getPatients))
{}

void PatientListNotifier::startFirstLoad()
{
    GuardedZone::spawn(refresh());
}

QCoro::Task<> PatientListNotifier::refresh()
{
    // The session may drop this holder while the server answers.
    const auto keepAlive = shared_from_this();
    // Example: a load numbered 3 that answers after a later refresh raised the counter to 4 is
    // dropped, so only the newest load sets data or error.
    const quint64 generation = ++m_loadGeneration;
    setState(PatientListState::loading());
    try {
        const QString userId = m_currentId->execute();
        // The user id is read before the await, so a load keeps the id it started with.
        QList<PatientEntity> patients = co_await m_getPatients->forUserId(userId);
        if (generation == m_loadGeneration)
            setState(PatientListState::data(PatientUtility::sortAlphabetically(patients)));
    } catch (...) {
        if (generation == m_loadGeneration)
            setState(PatientListState::error(std::current_exception(), StackTrace::current()));
    }
}

void PatientListNotifier::addPatient(const PatientEntity &patient)
{
    // Loading or error: the change is dropped, and the next load brings it from the server.
    if (!m_state.hasData())
        return;
    QList<PatientEntity> patients = m_state.value();
    // Removing by id first keeps ids unique; the sort then moves the prepended patient to its
    // alphabetical place.
    patients.removeIf([&](const PatientEntity &entry) { return entry.id() == patient.id(); });
    patients.prepend(patient);
    setSortedData(std::move(patients));
}

void PatientListNotifier::updatePatient(const PatientEntity &patient)
{
    if (!m_state.hasData())
        return;
    QList<PatientEntity> patients = m_state.value();
    // A patient whose id is not listed is not added.
    for (PatientEntity &entry : patients) {
        if (entry.id() == patient.id())
            entry = patient;
    }
    setSortedData(std::move(patients));
}

void PatientListNotifier::removePatient(const PatientEntity &patient)
{
    if (!m_state.hasData())
        return;
    QList<PatientEntity> patients = m_state.value();
    patients.removeIf([&](const PatientEntity &entry) { return entry.id() == patient.id(); });
    // Removing from a sorted list keeps it sorted, so no new sort is needed.
    setState(PatientListState::data(std::move(patients)));
}

void PatientListNotifier::setSortedData(QList<PatientEntity> patients)
{
    setState(PatientListState::data(PatientUtility::sortAlphabetically(patients)));
}

void PatientListNotifier::setState(PatientListState state)
{
    m_state = std::move(state);
    // Emitted on every call, even when the new state equals the old one.
    Q_EMIT changed();
}

std::optional<PatientEntity> PatientListNotifier::findById(const QString &id) const
{
    if (m_state.hasData()) {
        for (const PatientEntity &entry : m_state.value()) {
            if (entry.id() == id)
                return entry;
        }
    }
    return std::nullopt;
}
