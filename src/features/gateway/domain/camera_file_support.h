#pragma once

#include "features/gateway/domain/entities/camera_file_entity.h"

// Whether a photograph of the gateway may be imported as a patient's picture. The announced MIME
// type decides; without a useful one ("application/octet-stream" or none), the file name's
// extension does. So an image/png named .jpg is refused, and IMG_0001.JPG without a type is taken.
bool isSupportedGatewayCameraFile(const CameraFileEntity &file);
