#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class GatewayDevice;
class GatewayLogFiles;

// The capture gateway's REST interface on port 5001, as its client calls it: the description of
// the device, the camera's files (list, download, delete, release), the log files and the update
// route. Failures carry the gateway's own error body, {"message":…,"stackTrace":[…]}.
class GatewayRouter
{
public:
    // Without `updateToken` every update is refused, as on a gateway that was given none.
    GatewayRouter(GatewayDevice &device, GatewayLogFiles &logs, std::optional<QByteArray> updateToken);
    // Called with each script the gateway accepted (by default nothing more happens).
    void whenUpdateAccepted(std::function<void(const QByteArray &)> react)
    {
        m_updateAccepted = std::move(react);
    }

    SimResponse handle(const SimRequest &request);

    // The gateway's error body; `request` names the handler in the stack trace.
    static SimResponse error(int status, const QString &message, const SimRequest &request);

    // A token the header can carry unchanged: printable ASCII, without blanks at either end, where
    // a proxy or the HTTP parser would trim them.
    static bool isUsableToken(const QString &token);

private:
    using Handler = SimResponse (GatewayRouter::*)(const SimRequest &);

    struct Route
    {
        QString path;
        QString method;
        Handler handler;
    };

    static QList<Route> routes();

    SimResponse info(const SimRequest &request);
    SimResponse listFiles(const SimRequest &request);
    SimResponse download(const SimRequest &request);
    SimResponse deleteFile(const SimRequest &request);
    SimResponse release(const SimRequest &request);
    SimResponse listLogs(const SimRequest &request);
    SimResponse latestLog(const SimRequest &request);
    SimResponse update(const SimRequest &request);

    // The "fullPath" query, or the 400 answer when it is missing.
    static std::optional<SimResponse> missingFullPath(const SimRequest &request, QString *fullPath);
    static SimResponse noRoute(const SimRequest &request);

    GatewayDevice &m_device;
    std::function<void(const QByteArray &)> m_updateAccepted;
    GatewayLogFiles &m_logs;
    const std::optional<QByteArray> m_updateToken;
    const QList<Route> m_routes;
};
