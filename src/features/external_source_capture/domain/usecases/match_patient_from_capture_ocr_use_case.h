#pragma once

#include "features/external_source_capture/domain/entities/match_patient_from_capture_ocr_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class CaptureAndCropUseCase;
class GetRawOcrTextUseCase;
class HasScreenCapturePermissionUseCase;
class ILogRepository;
class LoadCaptureAreaUseCase;
class LoadTargetAppUseCase;
class MatchPatientFromOcrTextUseCase;

// One press of the capture button: capture the configured window, cut the area out, read it and
// find the patient. Each step logs its failure before letting it travel on unchanged; only the
// failures the user can act on become CaptureOcrException.
class MatchPatientFromCaptureOcrUseCase
{
public:
    struct Steps
    {
        std::shared_ptr<HasScreenCapturePermissionUseCase> hasPermission;
        std::shared_ptr<LoadTargetAppUseCase> loadTargetApp;
        std::shared_ptr<LoadCaptureAreaUseCase> loadCaptureArea;
        std::shared_ptr<CaptureAndCropUseCase> captureAndCrop;
        std::shared_ptr<GetRawOcrTextUseCase> getRawOcrText;
        std::shared_ptr<MatchPatientFromOcrTextUseCase> matchPatient;
    };

    // `temporaryFolder` receives "ext_capture.png" (the system's temporary folder in the client).
    MatchPatientFromCaptureOcrUseCase(Steps steps, std::shared_ptr<ILogRepository> log,
                                      QString temporaryFolder);

    QCoro::Task<MatchPatientFromCaptureOcrResult> execute(QList<PatientEntity> patients) const;

private:
    const Steps m_steps;
    const std::shared_ptr<ILogRepository> m_log;
    const QString m_temporaryFolder;
};
