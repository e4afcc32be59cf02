#pragma once

#include "features/media/domain/entities/media_import_result.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class MediaApplicationService;
class StateScope;

// Uploads local files to a patient one after the other. A file that cannot be imported becomes
// an error of the result and the others go on. The disk is read on a worker thread; the uploads
// and the progress reports happen on the window's thread between files.
class MediaFileImporter
{
public:
    // `current` files finished of `total`; `fileName` is the base name of the file in hand, absent
    // at the start and at the end.
    using Progress = std::function<void(int current, int total, const std::optional<QString> &fileName)>;

    static inline const QString notFoundMessage = QStringLiteral("Fichier non trouvé");
    static inline const QString unsupportedMessage = QStringLiteral("Type de fichier non supporté");

    explicit MediaFileImporter(std::shared_ptr<MediaApplicationService> mediaService);

    // A stop requested through `stop` takes effect between files: the file in hand is finished and
    // the result, marked cancelled, leaves out the files not reached.
    QCoro::Task<MediaImportResult> importFiles(QStringList paths, Progress onProgress, PatientEntity patient,
                                               StateScope &scope, QString userId, std::stop_token stop = {});

private:
    std::shared_ptr<MediaApplicationService> m_mediaService;
};
