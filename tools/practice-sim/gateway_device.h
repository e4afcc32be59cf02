#pragma once

#include "camera_file.h"
#include "gateway_camera.h"
#include "gateway_node.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class GatewayLogFiles;

// The capture gateway's state: what it says of itself, the camera attached to it and the
// photographs in its memory. The photographs live in memory only, as on the device, and belong to
// the camera: detaching it forgets them. What happens is written to the device's current log.
class GatewayDevice
{
public:
    // What the device cannot do in its present state (no camera, a name already taken).
    class Refusal : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Settings
    {
        GatewayNode node;
        std::optional<GatewayCamera> camera;
        // Older gateway versions have no release route and answer 404 to it.
        bool releaseRouteAvailable = true;
    };

    // A shot asked for; the device picks what is left out.
    struct Shot
    {
        // Default IMG_<number>.JPG (.PNG for image/png), numbered from 1 among the default names.
        std::optional<QString> fileName;
        std::optional<QString> mimeType;
        QDateTime takenAt;
        // A JPEG grown to this many bytes (see JpegEncoding::padTo); a PNG stays as drawn.
        std::optional<qint64> size;
    };

    struct UpdateTally
    {
        int received = 0;
        qint64 lastBytes = 0;
    };

    static inline const QString pictureFolder = QStringLiteral("/DCIM/100CAMERA/");

    GatewayDevice(GatewayLogFiles &journal, const Settings &initial);

    const GatewayNode &node() const { return m_state.node; }
    void setNode(const GatewayNode &node);

    const std::optional<GatewayCamera> &camera() const { return m_state.camera; }
    // Attaches the camera, or changes the one attached.
    void setCamera(const GatewayCamera &camera);
    void detachCamera();

    // The body of gateway/info: "camera" is absent when none is attached.
    QJsonObject info() const;

    // In the order they were taken.
    const QList<CameraFile> &files() const { return m_files; }
    std::optional<CameraFile> file(const QString &fullPath) const;
    // Throws Refusal without a camera or when the name is taken.
    CameraFile takePicture(const Shot &shot);
    // False when no such file is held.
    bool remove(const QString &fullPath);
    // Forgets the files named without anyone downloading them; unknown paths are passed over.
    // Answers how many were forgotten.
    int release(const QStringList &fullPaths);

    bool releaseRouteAvailable() const { return m_state.releaseRouteAvailable; }
    void setReleaseRouteAvailable(bool available);

    // An update script accepted: only its size is kept, the script itself is never run nor stored.
    void recordUpdate(qint64 bytes);
    UpdateTally updates() const { return m_updates; }

    // Everything as at start: settings, camera, empty memory, picture numbering from 1.
    void reset();

private:
    const Settings m_initial;
    GatewayLogFiles &m_journal;
    Settings m_state;
    QList<CameraFile> m_files;
    int m_pictureNumber = 0;
    UpdateTally m_updates;
};
