#pragma once

#include "features/gateway/domain/entities/camera_file_entity.h"

#include <QString>

// The name a photograph of the gateway is uploaded under: its own name, an underscore and the
// time of the upload in milliseconds since the epoch, then its extension as the camera wrote it
// (IMG_0042.JPG at 1700000000123 ms: IMG_0042_1700000000123.JPG). The server tells the type by
// the extension, so a photograph announced as JPEG under another extension, or none, also gets
// ".jpg" (IMG_0042 becomes IMG_0042_1700000000123.jpg).
QString gatewayMediaUploadName(const CameraFileEntity &file, qint64 uploadTimeMs);
