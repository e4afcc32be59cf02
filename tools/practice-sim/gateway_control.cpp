/*
 * Serves the control routes under /sim/gateway. GET /sim/gateway returns the HTML page and GET
 * /sim/gateway/state returns the state. Every other route is found in a table of path, allowed
 * fields and handler. handle reads the JSON body, refuses fields not in the table, and calls the
 * handler. A handler throws InvalidField for a bad value, which becomes a 400, or
 * GatewayDevice::Refusal, which becomes a 409 CONFLICT. Each handler that succeeds applies its
 * change to GatewayDevice, GatewayLogFiles or GatewayServer, then answers with state(), so the
 * caller sees the result. reset and a power switch to on answer through switchOnAndAnswer, which
 * answers 500 when the server cannot listen.
 */
#include "gateway_control.h"

#include "control_body.h"
#include "gateway_control_page.h"
#include "gateway_device.h"
#include "gateway_log_files.h"
#include "gateway_server.h"
#include "sim_log.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace {
const QString kPagePath = QStringLiteral("/sim/gateway");
const QString kStatePath = QStringLiteral("/sim/gateway/state");
// The most pictures one call may take; "count" must be from 1 to this.
constexpr int kMaxPicturesPerCall = 100;
// The size limit is 64 MiB, which is 67,108,864 bytes.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// A control body that cannot be applied; answered 400 with its text.
class InvalidField : public std::runtime_error
{
public:
    explicit InvalidField(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// An absent key reads as undefined and is refused here. Callers that use this without first
// checking contains make the field required.
bool readBool(const QJsonObject &body, const QString &key)
{
    if (!body.value(key).isBool())
        throw InvalidField(QStringLiteral("\"%1\" must be true or false").arg(key));
    return body.value(key).toBool();
}

// Only an explicit null gives nullopt. An absent key is undefined, not null, so it is refused;
// callers check contains first.
std::optional<QString> readTextOrNull(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw InvalidField(QStringLiteral("\"%1\" must be a text or null").arg(key));
    return value.toString();
}

std::optional<double> readPercentOrNull(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isNull())
        return std::nullopt;
    // The ends are included, so 0 and 100 are both accepted.
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 100)
        throw InvalidField(QStringLiteral("\"%1\" must be a number from 0 to 100, or null").arg(key));
    return value.toDouble();
}

GatewayCamera::Capabilities readCapabilities(const QJsonObject &flags,
                                             GatewayCamera::Capabilities capabilities)
{
    const QStringList allowed{QStringLiteral("events"), QStringLiteral("uilock"),
                              QStringLiteral("capturetarget")};
    // Every key is checked before any is applied, so a body with one unknown flag changes nothing.
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            throw InvalidField(QStringLiteral("\"%1\" is not a capability (allowed: %2)")
                                   .arg(it.key(), allowed.join(u", ")));
    }
    // Flags that are present replace the base, and flags that are absent keep it. For example,
    // {"uilock":true} on the standard base gives events, uilock and capturetarget all true, with
    // the base's battery kept.
    if (flags.contains(QStringLiteral("events")))
        capabilities.events = readBool(flags, QStringLiteral("events"));
    if (flags.contains(QStringLiteral("uilock")))
        capabilities.uilock = readBool(flags, QStringLiteral("uilock"));
    if (flags.contains(QStringLiteral("capturetarget")))
        capabilities.capturetarget = readBool(flags, QStringLiteral("capturetarget"));
    return capabilities;
}
} // namespace

GatewayControl::GatewayControl(GatewayDevice &device, GatewayLogFiles &logs, GatewayServer &power)
    : m_device(device)
    , m_logs(logs)
    , m_power(power)
    , m_actions(actions())
{}

QList<GatewayControl::Action> GatewayControl::actions()
{
    // Each entry lists the only fields its route accepts; reset accepts none.
    return {
        {QStringLiteral("/sim/gateway/device"),
         {QStringLiteral("name"), QStringLiteral("version"), QStringLiteral("batteryPercent")},
         &GatewayControl::changeDevice},
        {QStringLiteral("/sim/gateway/camera"),
         {QStringLiteral("attached"), QStringLiteral("name"), QStringLiteral("batteryPercent"),
          QStringLiteral("capabilities")},
         &GatewayControl::changeCamera},
        {QStringLiteral("/sim/gateway/pictures"),
         {QStringLiteral("count"), QStringLiteral("mimeType"), QStringLiteral("fileName"),
          QStringLiteral("timestamp"), QStringLiteral("size")},
         &GatewayControl::takePictures},
        {QStringLiteral("/sim/gateway/power"), {QStringLiteral("on")}, &GatewayControl::switchPower},
        {QStringLiteral("/sim/gateway/release-route"),
         {QStringLiteral("available")},
         &GatewayControl::changeReleaseRoute},
        {QStringLiteral("/sim/gateway/evil-log"),
         {QStringLiteral("present")},
         &GatewayControl::changeEvilLog},
        {QStringLiteral("/sim/gateway/reset"), {}, &GatewayControl::reset},
    };
}

bool GatewayControl::owns(const SimRequest &request)
{
    // The slash keeps a path such as /sim/gatewayX out of these routes.
    return request.rawPath == kPagePath || request.rawPath.startsWith(kPagePath + QLatin1Char('/'));
}

SimResponse GatewayControl::handle(const SimRequest &request)
{
    const QString &path = request.rawPath;
    if (path == kPagePath || path == kStatePath) {
        // The page and the state are read-only. The action routes below have no method check here.
        if (request.method != QLatin1String("GET"))
            return ControlBody::methodNotAllowed(path, "GET");
        return path == kPagePath ? SimResponse::bytes(200, QByteArrayLiteral("text/html; charset=utf-8"),
                                                      GatewayControlPage::html())
                                 : state();
    }
    const auto action = std::find_if(m_actions.cbegin(), m_actions.cend(),
                                     [&](const Action &candidate) { return candidate.path == path; });
    if (action == m_actions.cend())
        return SimResponse::error(404, QStringLiteral("NOT_FOUND"),
                                  QStringLiteral("No control route %1").arg(path));
    const std::variant<QJsonObject, SimResponse> body = ControlBody::read(request);
    if (const SimResponse *refusal = std::get_if<SimResponse>(&body))
        return *refusal;
    const QJsonObject &object = std::get<QJsonObject>(body);
    if (std::optional<SimResponse> unknown = ControlBody::unknownField(object, action->fields, path))
        return *unknown;
    try {
        // Calls the handler through its member-function pointer, on this object.
        return (this->*action->handler)(object);
    } catch (const InvalidField &invalid) {
        return ControlBody::invalid(QString::fromStdString(invalid.what()));
    } catch (const GatewayDevice::Refusal &refusal) {
        return SimResponse::error(409, QStringLiteral("CONFLICT"), QString::fromStdString(refusal.what()));
    }
}

SimResponse GatewayControl::changeDevice(const QJsonObject &body)
{
    // The handler works on a copy and writes the whole node back with setNode, so fields not in
    // the body keep their values.
    GatewayNode node = m_device.node();
    if (body.contains(QStringLiteral("name"))) {
        const std::optional<QString> name = readTextOrNull(body, QStringLiteral("name"));
        // A null or empty name is refused. A null version or battery, by contrast, clears that
        // value.
        if (!name || name->isEmpty())
            throw InvalidField(QStringLiteral("\"name\" must be a text that is not empty"));
        node.name = *name;
    }
    if (body.contains(QStringLiteral("version")))
        node.version = readTextOrNull(body, QStringLiteral("version"));
    if (body.contains(QStringLiteral("batteryPercent")))
        node.batteryPercent = readPercentOrNull(body, QStringLiteral("batteryPercent"));
    m_device.setNode(node);
    logTraffic(QStringLiteral("control: gateway is now %1").arg(node.toString()));
    return state();
}

SimResponse GatewayControl::changeCamera(const QJsonObject &body)
{
    // readBool throws when "attached" is present but not a boolean, so a value such as "yes" is
    // refused.
    const bool attaching =
        body.contains(QStringLiteral("attached")) && readBool(body, QStringLiteral("attached"));
    if (body.contains(QStringLiteral("attached")) && !attaching) {
        // Detaching cannot be combined with other changes. A body with more than this one field is
        // refused before the camera is touched.
        if (body.size() > 1)
            throw InvalidField(QStringLiteral("\"attached\": false takes no other field"));
        m_device.detachCamera();
        logTraffic(QStringLiteral("control: gateway camera detached"));
        return state();
    }
    std::optional<GatewayCamera> camera = m_device.camera();
    // Changing a missing camera is a conflict, not a bad field. Sending "attached": true to a
    // gateway that already has a camera keeps that camera and applies the other fields to it.
    if (!camera && !attaching)
        throw GatewayDevice::Refusal("No camera attached: send \"attached\": true to attach one");
    if (!camera)
        camera = GatewayCamera::standard();
    if (body.contains(QStringLiteral("name")))
        camera->name = readTextOrNull(body, QStringLiteral("name"));
    if (body.contains(QStringLiteral("capabilities"))) {
        const QJsonValue flags = body.value(QStringLiteral("capabilities"));
        if (!flags.isNull() && !flags.isObject())
            throw InvalidField(QStringLiteral("\"capabilities\" must be an object or null"));
        // The base is taken before reset() below. A capabilities object is therefore merged onto
        // the current flags, or onto the standard ones when there are none.
        const GatewayCamera::Capabilities base =
            camera->capabilities.value_or(*GatewayCamera::standard().capabilities);
        camera->capabilities.reset();
        if (flags.isObject())
            camera->capabilities = readCapabilities(flags.toObject(), base);
    }
    // The camera's battery is one of its capabilities on the wire.
    if (body.contains(QStringLiteral("batteryPercent"))) {
        // Battery is handled after capabilities, so it wins over any battery the merge carried.
        // For example, {"capabilities": null, "batteryPercent": 50} gives the standard flags with
        // the battery at 50.
        if (!camera->capabilities)
            camera->capabilities = GatewayCamera::standard().capabilities;
        camera->capabilities->batteryPercent = readPercentOrNull(body, QStringLiteral("batteryPercent"));
    }
    m_device.setCamera(*camera);
    logTraffic(QStringLiteral("control: gateway camera is now %1").arg(camera->toString()));
    return state();
}

SimResponse GatewayControl::takePictures(const QJsonObject &body)
{
    // When "count" is absent this is 1. When it is present, the check below also demands a JSON
    // number.
    const int count = body.value(QStringLiteral("count")).toInt(1);
    if (body.contains(QStringLiteral("count")) &&
        (!body.value(QStringLiteral("count")).isDouble() || count < 1 || count > kMaxPicturesPerCall))
        throw InvalidField(
            QStringLiteral("\"count\" must be a number from 1 to %1").arg(kMaxPicturesPerCall));
    GatewayDevice::Shot shot{std::nullopt, QStringLiteral("image/jpeg"), {}, std::nullopt};
    if (body.contains(QStringLiteral("size"))) {
        const QJsonValue size = body.value(QStringLiteral("size"));
        if (!size.isDouble() || size.toDouble() < 1 || size.toDouble() > double(kMaxPictureBytes))
            throw InvalidField(
                QStringLiteral("\"size\" must be a number of bytes from 1 to %1").arg(kMaxPictureBytes));
        // A fractional size is cut to whole bytes; for example, 10.9 becomes 10.
        shot.size = static_cast<qint64>(size.toDouble());
    }
    if (body.contains(QStringLiteral("mimeType")))
        shot.mimeType = readTextOrNull(body, QStringLiteral("mimeType"));
    if (body.contains(QStringLiteral("fileName"))) {
        shot.fileName = readTextOrNull(body, QStringLiteral("fileName"));
        if (!shot.fileName || shot.fileName->isEmpty() || shot.fileName->contains(QLatin1Char('/')))
            throw InvalidField(QStringLiteral("\"fileName\" must be a file name, without folders"));
        // The count tested is the resolved one, so an explicit "count": 1 is allowed alongside
        // "fileName".
        if (count != 1)
            throw InvalidField(QStringLiteral("\"fileName\" names one picture: leave \"count\" out"));
    }
    std::optional<QDateTime> takenAt;
    if (body.contains(QStringLiteral("timestamp"))) {
        const QJsonValue timestamp = body.value(QStringLiteral("timestamp"));
        if (!timestamp.isDouble() || timestamp.toDouble() < 0)
            throw InvalidField(QStringLiteral("\"timestamp\" must be milliseconds since the epoch"));
        // Fractional milliseconds are dropped.
        takenAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(timestamp.toDouble()));
    }
    QJsonArray files;
    for (int i = 0; i < count; ++i) {
        // Without a "timestamp", each picture reads the clock on its own turn of the loop. With
        // one, every picture gets the same time.
        shot.takenAt = takenAt.value_or(QDateTime::currentDateTime());
        files.append(m_device.takePicture(shot).toWire());
    }
    logTraffic(QStringLiteral("control: gateway camera took %1 picture(s)").arg(count));
    return SimResponse::json(200, QJsonObject{{QStringLiteral("files"), files}});
}

SimResponse GatewayControl::switchPower(const QJsonObject &body)
{
    // readBool makes "on" required. Switching off cannot fail, so it answers with the state
    // directly.
    if (!readBool(body, QStringLiteral("on"))) {
        m_power.switchOff();
        return state();
    }
    return switchOnAndAnswer();
}

SimResponse GatewayControl::changeReleaseRoute(const QJsonObject &body)
{
    m_device.setReleaseRouteAvailable(readBool(body, QStringLiteral("available")));
    logTraffic(QStringLiteral("control: gateway release route %1")
                   .arg(m_device.releaseRouteAvailable() ? u"available" : u"answers 404"));
    return state();
}

SimResponse GatewayControl::changeEvilLog(const QJsonObject &body)
{
    m_logs.setEvilLogPresent(readBool(body, QStringLiteral("present")));
    logTraffic(QStringLiteral("control: gateway log %1 %2")
                   .arg(GatewayLogFiles::evilFileName, m_logs.evilLogPresent() ? u"present" : u"gone"));
    return state();
}

SimResponse GatewayControl::reset(const QJsonObject &)
{
    m_device.reset();
    m_logs.resetEvilLog();
    logTraffic(QStringLiteral("control: gateway reset"));
    // Reset also switches the server back on, so after it the gateway is listening, or else the
    // call answers 500.
    return switchOnAndAnswer();
}

SimResponse GatewayControl::switchOnAndAnswer()
{
    QString problem;
    if (m_power.switchOn(&problem))
        return state();
    // The reason is both logged and sent back, so the test that asked sees why the switch failed.
    logProblem(QStringLiteral("gateway: %1").arg(problem));
    return SimResponse::error(500, QStringLiteral("BIND_FAILED"), problem);
}

SimResponse GatewayControl::state() const
{
    QJsonArray files;
    for (const CameraFile &file : m_device.files())
        files.append(file.toWire());
    const GatewayDevice::UpdateTally updates = m_device.updates();
    return SimResponse::json(
        200, QJsonObject{
                 {QStringLiteral("on"), m_power.isOn()},
                 {QStringLiteral("releaseRoute"), m_device.releaseRouteAvailable()},
                 {QStringLiteral("evilLog"), m_logs.evilLogPresent()},
                 {QStringLiteral("info"), m_device.info()},
                 {QStringLiteral("files"), files},
                 {QStringLiteral("updates"),
                  QJsonObject{{QStringLiteral("received"), updates.received},
                              {QStringLiteral("lastBytes"), static_cast<double>(updates.lastBytes)}}},
             });
}
