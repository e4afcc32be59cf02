#pragma once

#include <QString>

// How a camera file found on disk must be turned to be shown upright, from its EXIF data.
class LocalImageRotationUtils final
{
public:
    LocalImageRotationUtils() = delete;

    // The clockwise quarter turns (0 to 3) that show `file` upright. Only Canon and Nikon files
    // are turned: other makers' files are shown as they are. Any failure (no file, not a picture,
    // no EXIF, a tag missing or unreadable) gives 0; it never throws.
    // It reads the file from disk: call it off the window's thread.
    static int getQuarterTurnsForRotation(const QString &file);

    // The quarter turns that undo the EXIF orientation `orientation`: 3 (180°) gives 2, 6 (90°)
    // gives 3, 8 (270°) gives 1, any other value 0.
    static int quarterTurnsForOrientation(long orientation);
};
