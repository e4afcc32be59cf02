#pragma once

#include <QByteArray>
#include <QString>

// The last capture the configuration was saved with, kept in the application's support folder
// for the settings card to show.
class CapturePreviewFile
{
public:
    static inline const QString fileName = QStringLiteral("external_source_capture_preview.png");

    static QString path();
    // Replaces the file with `png` and returns its path; an AppException when it cannot be
    // written. Blocks on the disk: for a worker thread.
    static QString write(const QByteArray &png);
};
