#pragma once

#include <QString>

// File facts written for people.
class FileHelper
{
public:
    // "0 B" below one byte, else the largest binary unit that keeps the value under 1024, with two
    // decimals and a point whatever the locale: 1536 gives "1.50 KB", 1023 gives "1023.00 B".
    static QString getFormattedFileSize(qint64 bytes);
};
