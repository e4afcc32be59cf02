#pragma once

#include <QString>

// File paths as texts that may come from either platform (a drop, a stored list, a server id).
class PathText
{
public:
    // After the last "/" or "\": "C:\photos\scan.png" and "/photos/scan.png" give "scan.png".
    static QString lastComponent(const QString &path)
    {
        const qsizetype separator =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        return path.mid(separator + 1);
    }
};
