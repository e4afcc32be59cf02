#include "features/gateway/domain/camera_file_support.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The picture lists hold JPEG only (their own rule of valid types); the gateway feature sits below
// them and keeps its own copy, which must follow theirs.
const QStringList &supportedMimeTypes()
{
    static const QStringList types{QStringLiteral("image/jpeg")};
    return types;
}

const QStringList &supportedExtensions()
{
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return extensions;
}

} // namespace

bool isSupportedGatewayCameraFile(const CameraFileEntity &file)
{
    const QString mimeType = file.mimeType().value_or(QString()).trimmed().toLower();
    if (!mimeType.isEmpty() && mimeType != QLatin1String("application/octet-stream"))
        return supportedMimeTypes().contains(mimeType);
    return supportedExtensions().contains(QFileInfo(file.fullPath()).suffix().toLower());
}
