/*
 * Reads OCR text through the repository and passes it through PatientNameHintExtractor, for one
 * image or for a batch. A caught std::exception is written with qDebug and becomes no hint or an
 * empty list. In execute the try covers both the read and the extraction; in executeBatch it
 * covers only the read.
 */
#include "features/ocr/domain/usecases/clean_ocr_text_for_patient_name_use_case.h"

#include "core/utils/app_exception.h"
#include "features/ocr/domain/repositories/i_ocr_repository.h"
#include "features/ocr/domain/utils/patient_name_hint_extractor.h"

#include <QDebug>

CleanOcrTextForPatientNameUseCase::CleanOcrTextForPatientNameUseCase(
    std::shared_ptr<IOcrRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<std::optional<QString>> CleanOcrTextForPatientNameUseCase::execute(QString imagePath) const
{
    try {
        const std::optional<QString> raw = co_await m_repository->getRawOcrText(imagePath);
        co_return PatientNameHintExtractor::extract(raw);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("ExtractPatientNameHintUseCase: OCR failed for %1: %2")
                                  .arg(imagePath, errorText(error));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<OcrResultEntity>>
CleanOcrTextForPatientNameUseCase::executeBatch(QStringList imagePaths) const
{
    QList<OcrResultEntity> results;
    try {
        // Only the repository call is guarded here; an exception from the extraction below would
        // leave this coroutine.
        results = co_await m_repository->getRawOcrTextForImages(std::move(imagePaths));
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("ExtractPatientNameHintUseCase: batch OCR failed: %1").arg(errorText(error));
        co_return {};
    }
    QList<OcrResultEntity> hints;
    hints.reserve(results.size());
    for (const OcrResultEntity &result : results)
        hints.append(result.withText(PatientNameHintExtractor::extract(result.text())));
    co_return hints;
}
