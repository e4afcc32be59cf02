/*
 * Runs one capture-and-read pass in a fixed order: check the permission, load the stored target
 * and area, capture and crop, write the crop to a temporary PNG, read its text, then match it
 * against the given patients. Each step sits in its own try block that logs a step-specific
 * message and rethrows the same exception object, so callers still see its original type. Empty
 * outcomes between steps become CaptureOcrException kinds the user can act on. The result pairs
 * the matched patient, possibly none, with a cleaned hint from the raw text.
 */
#include "features/external_source_capture/domain/usecases/match_patient_from_capture_ocr_use_case.h"

#include "core/log/i_log_repository.h"
#include "core/services/platform_exception.h"
#include "core/utils/file_system_exception.h"
#include "core/utils/worker_task.h"
#include "features/external_source_capture/domain/exceptions/capture_failed_exception.h"
#include "features/external_source_capture/domain/exceptions/capture_target_not_configured_exception.h"
#include "features/external_source_capture/domain/exceptions/ocr_returned_empty_text_exception.h"
#include "features/external_source_capture/domain/exceptions/screen_capture_permission_denied_exception.h"
#include "features/external_source_capture/domain/exceptions/target_app_not_running_exception.h"
#include "features/external_source_capture/domain/usecases/capture_and_crop_use_case.h"
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/load_target_app_use_case.h"
#include "features/ocr/domain/usecases/get_raw_ocr_text_use_case.h"
#include "features/ocr/domain/usecases/match_patient_from_ocr_text_use_case.h"
#include "features/ocr/domain/utils/ocr_name_cleaner.h"

#include <QDir>
#include <QSaveFile>

namespace {

// A channel error is logged with its code, which is what tells one platform failure from another.
QString failureText(const std::exception &error, const QString &channelPrefix, const QString &otherText)
{
    // A PlatformException gives the prefix followed by its code, so "OCR capture PlatformException
    // code=" with code "E" yields that text plus "E"; any other exception gives the fixed text.
    if (const auto *channel = dynamic_cast<const PlatformException *>(&error))
        return channelPrefix + channel->code();
    return otherText;
}

// True when the error's dynamic type is Kind or derives from it.
template <typename Kind> bool is(const std::exception &error)
{
    return dynamic_cast<const Kind *>(&error) != nullptr;
}

// QSaveFile replaces the earlier picture only once the new one is complete and synced, so the
// recognition never reads a half-written file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileSystemException(QStringLiteral("Cannot open file (%1)").arg(file.errorString()), path);
    // A short write counts as a failure, not only an error return, so a partial picture is never
    // committed.
    if (file.write(bytes) != bytes.size())
        throw FileSystemException(QStringLiteral("Cannot write file (%1)").arg(file.errorString()), path);
    if (!file.commit())
        throw FileSystemException(QStringLiteral("Cannot flush file (%1)").arg(file.errorString()), path);
}

} // namespace

MatchPatientFromCaptureOcrUseCase::MatchPatientFromCaptureOcrUseCase(Steps steps,
                                                                     std::shared_ptr<ILogRepository> log,
                                                                     QString temporaryFolder)
    : m_steps(std::move(steps))
    , m_log(std::move(log))
    , m_temporaryFolder(std::move(temporaryFolder))
{}

QCoro::Task<MatchPatientFromCaptureOcrResult>
MatchPatientFromCaptureOcrUseCase::execute(QList<PatientEntity> patients) const
{
    // Declared outside the try because its value is needed after it; a throwing check is logged
    // and rethrown, while a plain false becomes the user-facing denial below.
    bool permitted = false;
    try {
        permitted = co_await m_steps.hasPermission->execute();
    } catch (const std::exception &error) {
        m_log->logError(failureText(error, QStringLiteral("OCR permission PlatformException code="),
                                    QStringLiteral("OCR permission error")),
                        error);
        // A bare throw rethrows the original object, keeping its dynamic type for callers.
        throw;
    }
    if (!permitted)
        throw ScreenCapturePermissionDeniedException();

    std::optional<TargetAppEntity> target;
    std::optional<CaptureAreaEntity> area;
    try {
        // Both loads share one log message; if the target load throws, the area is never read.
        target = co_await m_steps.loadTargetApp->execute();
        area = co_await m_steps.loadCaptureArea->execute();
    } catch (const std::exception &error) {
        m_log->logError(failureText(error, QStringLiteral("OCR load config PlatformException code="),
                                    QStringLiteral("OCR load config error")),
                        error);
        throw;
    }
    // Either piece missing counts as not configured; one exception covers both cases.
    if (!target || !area)
        throw CaptureTargetNotConfiguredException();

    std::optional<QByteArray> crop;
    try {
        crop = co_await m_steps.captureAndCrop->execute(*target, *area);
    } catch (const std::exception &error) {
        // Not-running is already a user-facing exception, so it gets its own log text instead of
        // going through failureText.
        m_log->logError(is<TargetAppNotRunningException>(error)
                            ? QStringLiteral("OCR target app not running")
                            : failureText(error, QStringLiteral("OCR capture PlatformException code="),
                                          QStringLiteral("OCR capture error")),
                        error);
        throw;
    }
    // A capture that gave nothing or did not decode arrives here as none and becomes
    // CaptureFailedException.
    if (!crop)
        throw CaptureFailedException();

    // The same file name is used on every press, so each run replaces the previous crop.
    const QString imagePath = QDir(m_temporaryFolder).filePath(QStringLiteral("ext_capture.png"));
    try {
        // The lambda captures the path and bytes by value, so the worker does not depend on this
        // coroutine's frame; the disk write stays off the calling thread.
        co_await runOnWorker([imagePath, bytes = *crop] { writeFile(imagePath, bytes); });
    } catch (const std::exception &error) {
        m_log->logError(is<FileSystemException>(error)
                            ? QStringLiteral("OCR write temp image FileSystemException")
                            : QStringLiteral("OCR write temp image error"),
                        error);
        throw;
    }

    std::optional<QString> rawText;
    try {
        // Recognition reads the file just written, so it must come after the write has committed.
        rawText = co_await m_steps.getRawOcrText->execute(imagePath);
    } catch (const std::exception &error) {
        m_log->logError(
            failureText(error, QStringLiteral("OCR PlatformException code="), QStringLiteral("OCR error")),
            error);
        throw;
    }
    // Whitespace-only text counts as no text: "  \n" trims to empty and throws.
    if (!rawText || rawText->trimmed().isEmpty())
        throw OcrReturnedEmptyTextException();

    std::optional<PatientEntity> patient;
    try {
        // Matching runs synchronously on the calling thread; a none result is not an error and is
        // returned together with the hint.
        patient = m_steps.matchPatient->executeWithPatients(*rawText, patients);
    } catch (const std::exception &error) {
        m_log->logError(QStringLiteral("OCR DB match error"), error);
        throw;
    }

    // The hint comes from the raw text even when no patient matched, so the caller can show what
    // was read.
    co_return MatchPatientFromCaptureOcrResult(std::move(patient), OcrNameCleaner::cleanHint(*rawText));
}
