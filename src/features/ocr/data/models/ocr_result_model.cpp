/*
 * Parses and prints one entry of the OCR batch reply. Each field's type is checked before it is
 * read, so a malformed entry throws FormatException instead of reading as empty text.
 */
#include "features/ocr/data/models/ocr_result_model.h"

#include "core/utils/format_exception.h"

OcrResultModel::OcrResultModel(QString path, std::optional<QString> text)
    : m_path(std::move(path))
    , m_text(std::move(text))
{}

OcrResultModel OcrResultModel::fromVariant(const QVariant &entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        throw FormatException(QStringLiteral("OCR result is not a map: %1").arg(entry.toString()));
    const QVariantMap map = entry.toMap();
    const QVariant path = map.value(QStringLiteral("path"));
    if (path.typeId() != QMetaType::QString)
        throw FormatException(QStringLiteral("OCR result \"path\" is not text"));
    const QVariant text = map.value(QStringLiteral("text"));
    // A missing "text" key also reads as null here, so it gives no text rather than an error.
    if (text.isNull())
        return OcrResultModel(path.toString(), std::nullopt);
    if (text.typeId() != QMetaType::QString)
        throw FormatException(QStringLiteral("OCR result \"text\" is neither text nor null"));
    return OcrResultModel(path.toString(), text.toString());
}

QString OcrResultModel::toString() const
{
    return QStringLiteral("OcrResultModel(path: %1, text: %2)")
        .arg(m_path, m_text.value_or(QStringLiteral("null")));
}
