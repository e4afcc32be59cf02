/*
 * Holds the simulated gateway's mutable state and writes a line to the shared GatewayLogFiles for
 * each event. The settings are stored twice: once as m_initial, used by reset(), and once as the
 * live m_state. The photo list, picture counter and update tally sit beside them. takePicture
 * builds files from CameraPicture and JpegEncoding, while remove, release, detachCamera and reset
 * take them away again.
 */
#include "gateway_device.h"

#include "camera_picture.h"
#include "gateway_log_files.h"
#include "jpeg_encoding.h"

#include <algorithm>

namespace {
// Falls back to a placeholder so that log lines read the same whether or not the camera reports a
// name.
QString cameraName(const GatewayCamera &camera)
{
    return camera.name.value_or(QStringLiteral("(no name)"));
}

// An explicit MIME type wins over the extension and is compared trimmed and case-blind, so "
// image/PNG" counts; without a type, a name ending in .png in any case decides.
bool isPng(const GatewayDevice::Shot &shot, const QString &fileName)
{
    if (shot.mimeType)
        return shot.mimeType->trimmed().compare(QLatin1String("image/png"), Qt::CaseInsensitive) == 0;
    return fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}
} // namespace

GatewayDevice::GatewayDevice(GatewayLogFiles &journal, const Settings &initial)
    : m_initial(initial)
    , m_journal(journal)
    , m_state(initial)
{
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("main"),
                     QStringLiteral("Gateway %1 starting, version %2")
                         .arg(m_state.node.name, m_state.node.version.value_or(QStringLiteral("unknown"))));
    if (m_state.camera)
        m_journal.append(QStringLiteral("INFO"), QStringLiteral("usb"),
                         QStringLiteral("Camera attached: %1").arg(cameraName(*m_state.camera)));
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("http"),
                     QStringLiteral("Listening on 0.0.0.0:5001"));
}

void GatewayDevice::setNode(const GatewayNode &node)
{
    m_state.node = node;
}

void GatewayDevice::setCamera(const GatewayCamera &camera)
{
    // Only a fresh attach is logged; replacing the description of an attached camera is silent and
    // keeps its files.
    if (!m_state.camera)
        m_journal.append(QStringLiteral("INFO"), QStringLiteral("usb"),
                         QStringLiteral("Camera attached: %1").arg(cameraName(camera)));
    m_state.camera = camera;
}

void GatewayDevice::detachCamera()
{
    if (!m_state.camera)
        return;
    // The size is read before the clear, so the line reports how many photos were lost.
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("usb"),
                     QStringLiteral("Camera detached, %1 file(s) dropped").arg(m_files.size()));
    m_state.camera.reset();
    m_files.clear();
}

QJsonObject GatewayDevice::info() const
{
    QJsonObject info{{QStringLiteral("gateway"), m_state.node.toWire()}};
    if (m_state.camera)
        info.insert(QStringLiteral("camera"), m_state.camera->toWire());
    return info;
}

std::optional<CameraFile> GatewayDevice::file(const QString &fullPath) const
{
    const auto found = std::find_if(m_files.cbegin(), m_files.cend(),
                                    [&](const CameraFile &file) { return file.fullPath == fullPath; });
    if (found == m_files.cend())
        return std::nullopt;
    return *found;
}

CameraFile GatewayDevice::takePicture(const Shot &shot)
{
    if (!m_state.camera)
        throw Refusal("No camera attached");
    QString fileName;
    if (shot.fileName) {
        fileName = *shot.fileName;
    } else {
        // An empty name is passed here so that only the MIME type picks the extension. With
        // m_pictureNumber at 41, type image/png gives IMG_0042.PNG, and no type gives
        // IMG_0042.JPG.
        const bool png = isPng(shot, QString());
        fileName = QStringLiteral("IMG_%1.%2")
                       .arg(m_pictureNumber + 1, 4, 10, QLatin1Char('0'))
                       .arg(png ? QStringLiteral("PNG") : QStringLiteral("JPG"));
    }
    const QString fullPath = pictureFolder + fileName;
    // The duplicate check runs before the counter moves, so a refused default name uses up no
    // number; names chosen by the caller never advance it.
    if (file(fullPath))
        throw Refusal(QStringLiteral("%1 is already in memory").arg(fullPath).toStdString());
    if (!shot.fileName)
        ++m_pictureNumber;

    const CameraPicture::Format format =
        isPng(shot, fileName) ? CameraPicture::Format::png : CameraPicture::Format::jpeg;
    QByteArray bytes = CameraPicture::paint(shot.takenAt, fileName, format);
    // The format also looks at the final name, so a caller's scan.png with no type becomes a PNG
    // and is left at its drawn size.
    if (shot.size && format == CameraPicture::Format::jpeg)
        bytes = JpegEncoding::padTo(std::move(bytes), *shot.size);
    const CameraFile taken{fullPath, shot.mimeType, shot.takenAt.toMSecsSinceEpoch(), std::move(bytes)};
    m_files.append(taken);
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("camera"),
                     QStringLiteral("%1 captured, %2 bytes").arg(fileName).arg(taken.bytes.size()));
    return taken;
}

bool GatewayDevice::remove(const QString &fullPath)
{
    // removeIf returns how many entries matched; zero means the path was unknown, and nothing is
    // logged.
    if (m_files.removeIf([&](const CameraFile &file) { return file.fullPath == fullPath; }) == 0)
        return false;
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("memory"),
                     QStringLiteral("Deleted %1").arg(fullPath));
    return true;
}

int GatewayDevice::release(const QStringList &fullPaths)
{
    // Every held file whose path is in the list goes, and one line records released against asked,
    // e.g. 2 of 3 when one path is unknown.
    const auto released =
        m_files.removeIf([&](const CameraFile &file) { return fullPaths.contains(file.fullPath); });
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("memory"),
                     QStringLiteral("Released %1 of %2 file(s) asked").arg(released).arg(fullPaths.size()));
    return static_cast<int>(released);
}

void GatewayDevice::setReleaseRouteAvailable(bool available)
{
    m_state.releaseRouteAvailable = available;
}

void GatewayDevice::recordUpdate(qint64 bytes)
{
    ++m_updates.received;
    m_updates.lastBytes = bytes;
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("update"),
                     QStringLiteral("Update script received, %1 bytes").arg(bytes));
}

void GatewayDevice::reset()
{
    // Settings, files, numbering and tallies go back to the start, but the log text written so far
    // stays.
    m_state = m_initial;
    m_files.clear();
    m_pictureNumber = 0;
    m_updates = {};
    m_journal.append(QStringLiteral("INFO"), QStringLiteral("main"), QStringLiteral("Settings reset"));
}
