/*
 * Builds a patient from the server record, parsing its date text with IsoDateTime::parse.
 */
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"

#include "core/utils/iso_date_time.h"

PatientEntity PatientModelToEntityMapper::map(const PatientModel &model)
{
    return PatientEntity(model.id, model.firstName, model.lastName,
                         IsoDateTime::parse(model.lastModifiedDate));
}
