#pragma once

#include "core/services/preference_store.h"
#include "core/utils/app_exception.h"
#include "features/external_source_capture/data/datasources/win_external_source_capture_data_source_impl.h"
#include "features/external_source_capture/data/repositories/external_source_capture_repository_impl.h"
#include "features/external_source_capture/data/services/source_capture_service_impl.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/capture_and_crop_use_case.h"
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/load_target_app_use_case.h"
#include "features/external_source_capture/domain/usecases/match_patient_from_capture_ocr_use_case.h"
#include "features/external_source_capture/scripted_method_channel_invoker.h"
#include "features/ocr/data/datasources/win_ocr_data_source_impl.h"
#include "features/ocr/data/repositories/ocr_repository_impl.h"
#include "features/ocr/domain/usecases/get_raw_ocr_text_use_case.h"
#include "features/ocr/domain/usecases/match_patient_from_ocr_text_use_case.h"
#include "support/await_task.h"
#include "support/recording_log_repository.h"

#include <QTemporaryDir>

#include <stdexcept>

// What the capture lookup's tests share: running a task to its failure, and the
// lookup wired as the client wires it, its recognition going through `channel`.
namespace capture_lookup_test_kit {

using ::awaited;

// The failure's text form; empty when the task succeeded.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    const auto outcome = awaitTask(std::move(task));
    if (!outcome.failure)
        return outcome.finished ? QString() : QStringLiteral("not finished");
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

inline QStringList messagesOf(const RecordingLogRepository &log)
{
    QStringList messages;
    for (const auto &entry : log.entries)
        messages << entry.message;
    return messages;
}

// The data side of the capture as the client builds it, over a scripted channel that passes
// what it is not scripted for to `fallback`, with its preferences in a folder of its own.
struct CaptureChain
{
    explicit CaptureChain(std::shared_ptr<IMethodChannelInvoker> fallback = nullptr)
        : channel(std::make_shared<ScriptedMethodChannelInvoker>(std::move(fallback)))
        , preferences(PreferenceStore::openFile(folder.filePath(QStringLiteral("preferences.ini"))))
        , dataSource(std::make_shared<WinExternalSourceCaptureDataSourceImpl>(channel, log))
        , repository(std::make_shared<ExternalSourceCaptureRepositoryImpl>(dataSource, preferences))
    {}
    // Written now, while the folder is there: use cases may keep the store beyond the chain, and
    // a write at its end would bring the removed folder back.
    ~CaptureChain() { preferences->sync(); }

    QTemporaryDir folder;
    const std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
    const std::shared_ptr<ScriptedMethodChannelInvoker> channel;
    const std::shared_ptr<PreferenceStore> preferences;
    const std::shared_ptr<WinExternalSourceCaptureDataSourceImpl> dataSource;
    const std::shared_ptr<ExternalSourceCaptureRepositoryImpl> repository;
};

inline std::shared_ptr<CaptureAndCropUseCase>
captureAndCrop(std::shared_ptr<IExternalSourceCaptureRepository> repository,
               std::function<double()> pixelRatio)
{
    return std::make_shared<CaptureAndCropUseCase>(
        std::move(repository), std::make_shared<SourceCaptureServiceImpl>(), std::move(pixelRatio));
}

inline MatchPatientFromCaptureOcrUseCase
lookup(const std::shared_ptr<IExternalSourceCaptureRepository> &repository,
       std::shared_ptr<CaptureAndCropUseCase> captureAndCrop,
       const std::shared_ptr<IMethodChannelInvoker> &channel,
       const std::shared_ptr<RecordingLogRepository> &log, const QString &temporaryFolder)
{
    auto ocr = std::make_shared<OcrRepositoryImpl>(std::make_shared<WinOcrDataSourceImpl>(channel, log));
    return MatchPatientFromCaptureOcrUseCase(
        {
            .hasPermission = std::make_shared<HasScreenCapturePermissionUseCase>(repository),
            .loadTargetApp = std::make_shared<LoadTargetAppUseCase>(repository),
            .loadCaptureArea = std::make_shared<LoadCaptureAreaUseCase>(repository),
            .captureAndCrop = std::move(captureAndCrop),
            .getRawOcrText = std::make_shared<GetRawOcrTextUseCase>(ocr),
            .matchPatient = std::make_shared<MatchPatientFromOcrTextUseCase>(),
        },
        log, temporaryFolder);
}

} // namespace capture_lookup_test_kit
