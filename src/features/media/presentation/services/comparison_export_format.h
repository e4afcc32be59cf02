#pragma once

#include <QList>
#include <QString>

// What the comparison is exported as, in the order of the "Exporter" menu.
enum class ComparisonExportFormat
{
    image,
    pdf
};

inline const QList<ComparisonExportFormat> &comparisonExportFormats()
{
    static const QList<ComparisonExportFormat> formats{ComparisonExportFormat::image,
                                                       ComparisonExportFormat::pdf};
    return formats;
}

// "Image (.jpg)", "PDF (.pdf)"
inline QString comparisonExportLabel(ComparisonExportFormat format)
{
    return format == ComparisonExportFormat::image ? QStringLiteral("Image (.jpg)")
                                                   : QStringLiteral("PDF (.pdf)");
}
