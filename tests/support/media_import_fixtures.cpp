/*
 * Builds the data for local-file import tests against the running simulator, all as its sample
 * user: a patient created through the registered CreatePatientUseCase, picture files written into
 * a folder, and the patient's media read back through GetMediasUseCase. Each call blocks on its
 * task with awaitTask, so the service locator must already be filled before any of them runs.
 */
#include "support/media_import_fixtures.h"

#include "core/di/service_locator.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/practice_sim_process.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

PatientEntity newImportPatient(const QString &lastName)
{
    const auto patient = awaitTask(sl().get<CreatePatientUseCase>()->execute(
        QStringLiteral("Import"), lastName, PracticeSimProcess::sampleUserId));
    // A refusal stops the whole test process, so callers can use the returned patient without
    // checking it.
    if (!patient.succeeded())
        qFatal("patient not created");
    return *patient.value;
}

QStringList writeImportFiles(const QString &folder, const QStringList &names, const QStringList &missing)
{
    QStringList paths;
    // Only files actually written raise it by 50, so the first three written get hues 50, 100 and
    // 150 and neighbouring pictures differ.
    int hue = 0;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        paths.append(path);
        if (missing.contains(name))
            continue;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue += 50, 160, 200));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, name.endsWith(u".png") ? "PNG" : "JPEG"))
            qFatal("cannot write %s", qPrintable(path));
    }
    return paths;
}

QList<MediaEntity> serverMedias(const PatientEntity &patient)
{
    // A failed listing also gives an empty list.
    return awaitTask(sl().get<GetMediasUseCase>()->forPatient(patient.id(), PracticeSimProcess::sampleUserId))
        .value.value_or(QList<MediaEntity>());
}
