/*
 * Turns a byte count into a short size text, dividing by 1024 per unit.
 */
#include "core/utils/file_helper.h"

#include <array>

QString FileHelper::getFormattedFileSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");
    static constexpr std::array<const char *, 9> units{"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    double value = double(bytes);
    std::size_t unit = 0;
    // The second test only bounds the index. A qint64 reaches at most EB: 2^63 bytes is 2^60 × 8,
    // so it prints "8.00 EB".
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // QString::number never uses the locale: the point stays a point.
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
