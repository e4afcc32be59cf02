#pragma once

#include <QString>

// The fleet telemetry's document ids. They are derived from the names the devices give
// themselves, the same on every workstation, so that all sightings of one camera model or one
// capability variant meet in one document whoever made them.
class GatewayFleetTelemetryIds
{
public:
    // Longer ids are cut: the database limits ids, and names longer than this add nothing.
    static constexpr qsizetype maxIdLength = 100;

    // The trimmed text in lower case, each run of characters other than a–z and 0–9 made one "_",
    // no "_" at either end, cut to 100 characters; "unknown" when nothing is left. Accented
    // letters are such other characters: "Caméra Pro 2" gives "cam_ra_pro_2".
    static QString slugDocumentId(const QString &text);
    // "e<events>_u<uilock>_c<capturetarget>" with "true" or "false": "etrue_ufalse_ctrue".
    static QString capsFingerprint(bool capturetarget, bool events, bool uilock);
    // cameraId + "__" + fingerprint, cut to 100 characters.
    static QString cameraInventoryDocumentId(const QString &cameraId, const QString &fingerprint);
};
