#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QList>
#include <QStringList>

// Files and patients for the tests of the import of local files, on the practice simulator that
// the registry points at, as its sample account.

// A new patient of that name; fatal when the simulator refused it.
PatientEntity newImportPatient(const QString &lastName);
// Small real pictures in `folder`, PNG for names ending ".png" and JPEG otherwise; the names in
// `missing` get a path but no file. The paths, in the order of `names`.
QStringList writeImportFiles(const QString &folder, const QStringList &names,
                             const QStringList &missing = {});
// The patient's media as the server lists them.
QList<MediaEntity> serverMedias(const PatientEntity &patient);
