/*
 * Returns the repository's raw OCR text for one image unchanged, with no cleaning and no name
 * extraction.
 */
#include "features/ocr/domain/usecases/get_raw_ocr_text_use_case.h"

#include "features/ocr/domain/repositories/i_ocr_repository.h"

GetRawOcrTextUseCase::GetRawOcrTextUseCase(std::shared_ptr<IOcrRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<std::optional<QString>> GetRawOcrTextUseCase::execute(QString imagePath) const
{
    co_return co_await m_repository->getRawOcrText(std::move(imagePath));
}
