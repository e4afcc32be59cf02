/*
 * Holds one image's OCR result. withText gives a copy with the same path and new text, which is
 * how a hint replaces the raw text.
 */
#include "features/ocr/domain/entities/ocr_result_entity.h"

OcrResultEntity::OcrResultEntity(QString path, std::optional<QString> text)
    : m_path(std::move(path))
    , m_text(std::move(text))
{}

OcrResultEntity OcrResultEntity::withText(std::optional<QString> text) const
{
    return OcrResultEntity(m_path, std::move(text));
}

QString OcrResultEntity::toString() const
{
    return QStringLiteral("OcrResultEntity(path: %1, text: %2)")
        .arg(m_path, m_text.value_or(QStringLiteral("null")));
}
