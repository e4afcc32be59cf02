#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <memory>

class PatientCurrentController;
class StateScope;

// Moves a patient's modification date after a media change made here, so that the patient
// rises in the "recent" order without asking the server again. Only the date changes: the rest is
// the shared list's own version of the patient, whatever version the caller held.
class PatientLocalUpdateService
{
public:
    explicit PatientLocalUpdateService(std::shared_ptr<PatientCurrentController> current);

    PatientEntity updateLastModifiedDate(const QDateTime &date, const PatientEntity &patient,
                                         StateScope &scope) const;

private:
    std::shared_ptr<PatientCurrentController> m_current;
};
