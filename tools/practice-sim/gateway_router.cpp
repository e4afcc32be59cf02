/*
 * Dispatches gateway requests by exact path through a fixed table of member-function handlers
 * built once in the constructor, and renders each failure with the gateway's error body. handle
 * picks the route, applies the release-route switch and the method check, then calls the handler.
 * Handlers read GatewayDevice or GatewayLogFiles, and a download is also logged. The update route
 * checks the header token against the configured one before it records the script's size and calls
 * the optional callback.
 */
#include "gateway_router.h"

#include "gateway_device.h"
#include "gateway_log_files.h"
#include "sim_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
SimResponse jsonArray(const QJsonArray &array)
{
    return SimResponse::bytes(200, QByteArrayLiteral("application/json"),
                              QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The same time whatever the first difference, so that a wrong token tells nothing of the right one.
bool sameToken(const QByteArray &given, const QByteArray &expected)
{
    // A length mismatch returns early, so only the length can show in the timing. For equal
    // lengths, every byte pair is XORed and ORed into one accumulator, with no exit at the first
    // difference.
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return difference == 0;
}
} // namespace

GatewayRouter::GatewayRouter(GatewayDevice &device, GatewayLogFiles &logs,
                             std::optional<QByteArray> updateToken)
    : m_device(device)
    , m_logs(logs)
    , m_updateToken(std::move(updateToken))
    , m_routes(routes())
{}

QList<GatewayRouter::Route> GatewayRouter::routes()
{
    return {
        {QStringLiteral("/gateway/info"), QStringLiteral("GET"), &GatewayRouter::info},
        {QStringLiteral("/camera/files"), QStringLiteral("GET"), &GatewayRouter::listFiles},
        {QStringLiteral("/camera/file/download"), QStringLiteral("GET"), &GatewayRouter::download},
        {QStringLiteral("/camera/file/delete"), QStringLiteral("DELETE"), &GatewayRouter::deleteFile},
        {QStringLiteral("/camera/files/release"), QStringLiteral("POST"), &GatewayRouter::release},
        {QStringLiteral("/logs"), QStringLiteral("GET"), &GatewayRouter::listLogs},
        {QStringLiteral("/logs/latest"), QStringLiteral("GET"), &GatewayRouter::latestLog},
        {QStringLiteral("/gateway/update"), QStringLiteral("POST"), &GatewayRouter::update},
    };
}

SimResponse GatewayRouter::handle(const SimRequest &request)
{
    for (const Route &route : m_routes) {
        // Paths are compared to rawPath exactly as it stands, so a trailing slash or a different
        // case finds no route and ends in 404.
        if (route.path != request.rawPath)
            continue;
        // Older versions do not have the route at all.
        if (route.handler == &GatewayRouter::release && !m_device.releaseRouteAvailable())
            return noRoute(request);
        // The release switch is checked before the method, so when that route is off even a wrong
        // method gets 404, not 405. A known path with the wrong method gets 405 naming the
        // expected one: GET /camera/file/delete is told to use DELETE.
        if (route.method != request.method)
            return error(405,
                         QStringLiteral("Method %1 not allowed on %2, use %3")
                             .arg(request.method, request.rawPath, route.method),
                         request);
        return (this->*route.handler)(request);
    }
    return noRoute(request);
}

SimResponse GatewayRouter::error(int status, const QString &message, const SimRequest &request)
{
    // The stack trace is built from the method and path, so every error has the same body shape,
    // whichever route failed.
    return SimResponse::json(
        status, QJsonObject{
                    {QStringLiteral("message"), message},
                    {QStringLiteral("stackTrace"),
                     QJsonArray{QStringLiteral("at route %1 %2").arg(request.method, request.rawPath),
                                QStringLiteral("at http.server.dispatch")}},
                });
}

bool GatewayRouter::isUsableToken(const QString &token)
{
    // Rejects empty tokens and those with a leading or trailing space. Every other character must
    // lie between 0x20 and 0x7e, so tabs, control characters and any non-ASCII character fail.
    if (token.isEmpty() || token.startsWith(QLatin1Char(' ')) || token.endsWith(QLatin1Char(' ')))
        return false;
    return std::all_of(token.cbegin(), token.cend(), [](QChar character) {
        return character.unicode() >= 0x20 && character.unicode() < 0x7f;
    });
}

SimResponse GatewayRouter::noRoute(const SimRequest &request)
{
    return error(404, QStringLiteral("Cannot %1 %2").arg(request.method, request.rawPath), request);
}

std::optional<SimResponse> GatewayRouter::missingFullPath(const SimRequest &request, QString *fullPath)
{
    *fullPath = request.queryValue(QStringLiteral("fullPath"));
    if (!fullPath->isEmpty())
        return std::nullopt;
    return error(400, QStringLiteral("Missing query parameter fullPath"), request);
}

SimResponse GatewayRouter::info(const SimRequest &)
{
    return SimResponse::json(200, m_device.info());
}

SimResponse GatewayRouter::listFiles(const SimRequest &)
{
    QJsonArray files;
    for (const CameraFile &file : m_device.files())
        files.append(file.toWire());
    return jsonArray(files);
}

SimResponse GatewayRouter::download(const SimRequest &request)
{
    QString fullPath;
    if (std::optional<SimResponse> missing = missingFullPath(request, &fullPath))
        return *missing;
    const std::optional<CameraFile> file = m_device.file(fullPath);
    if (!file)
        return error(404, QStringLiteral("File not found: %1").arg(fullPath), request);
    // The line is logged only for a file that is found, and downloading leaves the file in memory.
    m_logs.append(QStringLiteral("INFO"), QStringLiteral("http"),
                  QStringLiteral("Sent %1, %2 bytes").arg(fullPath).arg(file->bytes.size()));
    // Content-Type is the MIME type stored with the file, or application/octet-stream when the
    // shot gave none.
    return SimResponse::bytes(
        200, file->mimeType.value_or(QStringLiteral("application/octet-stream")).toUtf8(), file->bytes);
}

SimResponse GatewayRouter::deleteFile(const SimRequest &request)
{
    QString fullPath;
    if (std::optional<SimResponse> missing = missingFullPath(request, &fullPath))
        return *missing;
    if (!m_device.remove(fullPath))
        return error(404, QStringLiteral("File not found: %1").arg(fullPath), request);
    return SimResponse::noContent();
}

SimResponse GatewayRouter::release(const SimRequest &request)
{
    const QJsonValue paths =
        QJsonDocument::fromJson(request.body).object().value(QStringLiteral("fullPaths"));
    // Anything but an object holding an array of strings under fullPaths is refused with 400. That
    // includes unparsable JSON, whose document yields an empty object. An empty array is accepted
    // and releases nothing.
    const bool wellFormed =
        paths.isArray() && std::all_of(paths.toArray().cbegin(), paths.toArray().cend(),
                                       [](const QJsonValue &path) { return path.isString(); });
    if (!wellFormed)
        return error(400, QStringLiteral("The body must be {\"fullPaths\": [texts]}"), request);
    QStringList fullPaths;
    for (const QJsonValue &path : paths.toArray())
        fullPaths.append(path.toString());
    const int released = m_device.release(fullPaths);
    return SimResponse::json(200, QJsonObject{{QStringLiteral("released"), released}});
}

SimResponse GatewayRouter::listLogs(const SimRequest &)
{
    QJsonArray logs;
    for (const GatewayLogFile &log : m_logs.all())
        logs.append(log.toWire());
    return jsonArray(logs);
}

SimResponse GatewayRouter::latestLog(const SimRequest &)
{
    return SimResponse::json(200, m_logs.latest().toWire());
}

SimResponse GatewayRouter::update(const SimRequest &request)
{
    // The token is compared and never written anywhere, and the script is neither run, read nor kept.
    const QByteArray given = request.header(QByteArrayLiteral("X-Gateway-Token"));
    // The checks run in order: a missing header gives 401, no configured token gives 403 and logs
    // a problem, a wrong token gives 403, and an empty body gives 400. The size is recorded only
    // after all four pass.
    if (given.isEmpty())
        return error(401, QStringLiteral("Missing X-Gateway-Token header"), request);
    if (!m_updateToken) {
        logProblem(QStringLiteral("gateway: update refused, no update token configured"));
        return error(403, QStringLiteral("Updates are disabled: no update token is configured"), request);
    }
    if (!sameToken(given, *m_updateToken))
        return error(403, QStringLiteral("Invalid update token"), request);
    if (request.body.isEmpty())
        return error(400, QStringLiteral("Empty update script"), request);
    m_device.recordUpdate(request.body.size());
    logTraffic(QStringLiteral("gateway: update of %1 bytes received (not run by the simulator)")
                   .arg(request.body.size()));
    // The callback runs only if whenUpdateAccepted installed one.
    if (m_updateAccepted)
        m_updateAccepted(request.body);
    return SimResponse::json(200,
                             QJsonObject{{QStringLiteral("message"), QStringLiteral("Update received")}});
}
