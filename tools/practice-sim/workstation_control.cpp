/*
 * Carries out control requests that act as a workstation would. It reads a JSON body and looks its
 * action up in a table of required fields. It refuses unknown or non-text fields and checks the
 * ids, the device and the file name. It then asks the router whether the targets exist and calls
 * the matching apply method. The answer is the result's wire form or 204, and a storage failure
 * becomes a 500 with code STORAGE_ERROR.
 */
#include "workstation_control.h"

#include "control_body.h"
#include "jpeg_encoding.h"
#include "practice_store.h"
#include "rest_router.h"
#include "sim_log.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace {
// The fields each action needs besides "action" and the optional "deviceId"; "fileName" is
// optional for addMedia. Anything else is refused, so that a typo in a test shows at once.
const QHash<QString, QStringList> kRequiredFields = {
    {QStringLiteral("createPatient"),
     {QStringLiteral("userId"), QStringLiteral("firstName"), QStringLiteral("lastName")}},
    {QStringLiteral("renamePatient"),
     {QStringLiteral("userId"), QStringLiteral("patientId"), QStringLiteral("firstName"),
      QStringLiteral("lastName")}},
    {QStringLiteral("deletePatient"), {QStringLiteral("userId"), QStringLiteral("patientId")}},
    {QStringLiteral("addMedia"), {QStringLiteral("userId"), QStringLiteral("patientId")}},
    {QStringLiteral("deleteMedia"),
     {QStringLiteral("userId"), QStringLiteral("patientId"), QStringLiteral("mediaId")}},
    {QStringLiteral("editMedia"),
     {QStringLiteral("userId"), QStringLiteral("patientId"), QStringLiteral("mediaId")}},
    {QStringLiteral("openPatient"), {QStringLiteral("userId"), QStringLiteral("patientId")}},
    {QStringLiteral("closePatient"), {QStringLiteral("userId")}},
};

// A plain picture, different every time, that the renditions can scale like a real photograph.
QByteArray generatedJpeg()
{
    // A 640 by 480 picture filled with a diagonal gradient.
    QImage image(640, 480, QImage::Format_RGB32);
    // The hue comes from the current millisecond count modulo 360: 1234567 ms gives hue 127, and
    // the second stop gets 187. Pictures made within the same millisecond are identical.
    const int hue = static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 360);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 120, 90));
    // The second hue wraps around, so hue 330 pairs with 30.
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 60, 230));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    // The painter is ended so that drawing is finished before the image is encoded.
    painter.end();
    return JpegEncoding::encode(image);
}
} // namespace

WorkstationControl::WorkstationControl(RestRouter &router)
    : m_router(router)
{}

SimResponse WorkstationControl::handle(const SimRequest &request)
{
    // A body that ControlBody::read refuses is answered with its ready response, unchanged.
    const std::variant<QJsonObject, SimResponse> body = ControlBody::read(request);
    if (const SimResponse *refusal = std::get_if<SimResponse>(&body))
        return *refusal;
    const QJsonObject &object = std::get<QJsonObject>(body);

    const QString action = object.value(QStringLiteral("action")).toString();
    // An absent or non-text "action" reads as an empty string, fails the look-up and gets the list
    // of actions.
    const auto required = kRequiredFields.constFind(action);
    if (required == kRequiredFields.cend()) {
        // The names are sorted because QHash order is not fixed, and the message should read the
        // same every time.
        QStringList actions = kRequiredFields.keys();
        actions.sort();
        return ControlBody::invalid(QStringLiteral("\"action\" must be one of %1").arg(actions.join(u", ")));
    }
    QStringList allowed = *required;
    allowed << QStringLiteral("action") << QStringLiteral("deviceId");
    if (action == QLatin1String("addMedia"))
        allowed << QStringLiteral("fileName");
    QHash<QString, QString> fields;
    // The first unlisted key or non-text value ends the request. For example,
    // {"action":"closePatient","userId":"u1","patientId":"p1"} is refused for "patientId".
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            return ControlBody::invalid(QStringLiteral("\"%1\" is not a field of %2 (allowed: %3)")
                                            .arg(it.key(), action, allowed.join(u", ")));
        if (!it.value().isString())
            return ControlBody::invalid(QStringLiteral("\"%1\" must be a text").arg(it.key()));
        fields.insert(it.key(), it.value().toString());
    }
    // Each required field must be present, and every one but the names must be non-empty:
    // "firstName":"" passes, "userId":"" does not.
    for (const QString &name : *required) {
        // Names may be empty, as through the REST routes; ids may not.
        const bool isName = name == QLatin1String("firstName") || name == QLatin1String("lastName");
        if (!fields.contains(name) || (!isName && fields.value(name).isEmpty()))
            return ControlBody::invalid(QStringLiteral("%1 needs the text \"%2\"").arg(action, name));
    }
    // defaultDeviceId applies only when the key is absent, so an explicit empty deviceId is
    // refused below.
    const QString deviceId = fields.value(QStringLiteral("deviceId"), defaultDeviceId);
    if (deviceId.isEmpty())
        return ControlBody::invalid(
            QStringLiteral("\"deviceId\" must not be empty; leave it out for %1").arg(defaultDeviceId));
    QString fileName = fields.value(QStringLiteral("fileName"));
    // A file name is checked only when given. An empty name, ".", "..", or a name with either
    // slash is refused.
    if (fields.contains(QStringLiteral("fileName")) &&
        (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
         fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))))
        return ControlBody::invalid(
            QStringLiteral("\"fileName\" must be a plain file name, without folders"));
    // The default name comes from the local date and time to the second, so two media added within
    // the same second share a name.
    if (fileName.isEmpty())
        fileName =
            QStringLiteral("IMG_%1.jpg").arg(QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"));

    // Fields the action does not need read as empty here, and missingTarget receives all three.
    const QString userId = fields.value(QStringLiteral("userId"));
    const QString patientId = fields.value(QStringLiteral("patientId"));
    const QString mediaId = fields.value(QStringLiteral("mediaId"));
    // When missingTarget returns a response, it is sent as it is and nothing is applied.
    if (std::optional<SimResponse> missing = m_router.missingTarget(userId, patientId, mediaId))
        return *missing;

    // The line is logged only after every check has passed, and quiet silences it.
    logTraffic(QStringLiteral("control: workstation %1 %2 for userId=%3").arg(deviceId, action, userId));
    try {
        const QString firstName = fields.value(QStringLiteral("firstName"));
        const QString lastName = fields.value(QStringLiteral("lastName"));
        if (action == QLatin1String("createPatient"))
            return SimResponse::json(
                200, m_router.applyCreatePatient(userId, deviceId, firstName, lastName).toWire());
        if (action == QLatin1String("renamePatient"))
            return SimResponse::json(
                200, m_router.applyRenamePatient(userId, patientId, deviceId, firstName, lastName).toWire());
        if (action == QLatin1String("deletePatient")) {
            m_router.applyDeletePatient(userId, patientId, deviceId);
            return SimResponse::noContent();
        }
        // addMedia always stores a freshly generated picture of type image/jpeg, under the given
        // or default file name.
        if (action == QLatin1String("addMedia"))
            return SimResponse::json(200, m_router
                                              .applyAddMedium(userId, patientId, deviceId, fileName,
                                                              QStringLiteral("image/jpeg"), generatedJpeg())
                                              .toWire());
        // editMedia hands the router a newly generated picture for the medium named by mediaId.
        if (action == QLatin1String("editMedia"))
            return SimResponse::json(
                200,
                m_router.applyReplaceMedium(userId, patientId, mediaId, deviceId, generatedJpeg()).toWire());
        if (action == QLatin1String("openPatient")) {
            m_router.applyOpenPatient(userId, patientId, deviceId);
            return SimResponse::noContent();
        }
        if (action == QLatin1String("closePatient")) {
            m_router.applyClosePatients(userId, deviceId);
            return SimResponse::noContent();
        }
        // Only deleteMedia reaches this line, since the seven other actions in the table return
        // above.
        m_router.applyDeleteMedium(userId, patientId, mediaId, deviceId);
        return SimResponse::noContent();
    } catch (const PracticeStore::StorageError &failure) {
        logProblem(QStringLiteral("storage failure: %1").arg(QString::fromStdString(failure.what())));
        return SimResponse::error(500, QStringLiteral("STORAGE_ERROR"),
                                  QString::fromStdString(failure.what()));
    }
}
