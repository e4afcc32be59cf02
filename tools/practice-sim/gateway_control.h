#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class GatewayDevice;
class GatewayLogFiles;
class GatewayServer;

// The control routes under /sim/gateway, through which tests and a person play the gateway and its
// camera: take pictures, attach and detach the camera, change what the device says of itself,
// switch it off and on, make it an old version without the release route, give it a log file with
// an unsafe name. GET /sim/gateway is a small page with buttons for the same.
class GatewayControl
{
public:
    GatewayControl(GatewayDevice &device, GatewayLogFiles &logs, GatewayServer &power);

    static bool owns(const SimRequest &request);
    SimResponse handle(const SimRequest &request);

private:
    using Handler = SimResponse (GatewayControl::*)(const QJsonObject &);

    struct Action
    {
        QString path;
        QStringList fields;
        Handler handler;
    };

    static QList<Action> actions();

    SimResponse changeDevice(const QJsonObject &body);
    SimResponse changeCamera(const QJsonObject &body);
    SimResponse takePictures(const QJsonObject &body);
    SimResponse switchPower(const QJsonObject &body);
    SimResponse changeReleaseRoute(const QJsonObject &body);
    SimResponse changeEvilLog(const QJsonObject &body);
    SimResponse reset(const QJsonObject &body);

    // The state once the gateway listens again, or why it cannot.
    SimResponse switchOnAndAnswer();
    // {"on","releaseRoute","evilLog","info","files","updates":{"received","lastBytes"}}.
    SimResponse state() const;

    GatewayDevice &m_device;
    GatewayLogFiles &m_logs;
    GatewayServer &m_power;
    const QList<Action> m_actions;
};
