/*
 * Serves the two cloud functions under /functions/ and the test hooks around them. handle checks
 * in a fixed order: the path names a known function (404), the method is POST (405), the bearer
 * token is valid and yields a uid (401), and the body is a JSON object sent as application/json
 * (400). It then records the body and answers with the first scripted answer queued for that
 * function, or else with the built-in handler for that function. Scripted answers are queued by
 * addScriptedAnswer, used up by takeScripted and dropped by forgetScriptedAnswers. lastBody reads
 * the recorded bodies.
 */
#include "function_router.h"

#include "cloud_answer.h"
#include "cloud_time.h"
#include "sim_log.h"
#include "token_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kResolveAccessGate = QStringLiteral("resolveAccessGate");
const QString kUpdateUserStats = QStringLiteral("updateUserStatsWithDaily");

// The NUL separator keeps the pair apart from any other pair whose joined text is the same. For
// example, "ab" with "c" and "a" with "bc" give different keys.
QString key(const QString &function, const QString &uid)
{
    return function + QChar(0) + uid;
}

// Every complaint about a body goes out as a 400 INVALID_ARGUMENT, with the function's name in
// front of the message.
SimResponse invalidBody(const QString &function, const QString &message)
{
    return CloudAnswer::rpcError(400, QStringLiteral("INVALID_ARGUMENT"),
                                 QStringLiteral("%1: %2").arg(function, message));
}

// The keys a body must have, with the JSON type each must be.
std::optional<QString> missingOrMistyped(const QJsonObject &body,
                                         const QList<std::pair<QString, QJsonValue::Type>> &required)
{
    // The keys are checked in the order of the list, and only the first failure is reported. An
    // absent key has the Undefined type, so it gets the same message as a key of the wrong type.
    for (const auto &[name, type] : required) {
        const QJsonValue value = body.value(name);
        if (value.type() != type) {
            // Any wanted type other than String or Double is worded as a boolean, and Bool is the
            // only other type the callers ask for. Double stands for every JSON number, so whole
            // and fractional numbers both pass.
            const QString wanted = type == QJsonValue::String   ? QStringLiteral("a text")
                                   : type == QJsonValue::Double ? QStringLiteral("a number")
                                                                : QStringLiteral("a boolean");
            return QStringLiteral("\"%1\" must be %2").arg(name, wanted);
        }
    }
    return std::nullopt;
}
} // namespace

FunctionRouter::FunctionRouter(const TokenLedger &tokens)
    : m_tokens(tokens)
{}

bool FunctionRouter::owns(const SimRequest &request)
{
    return request.rawPath.startsWith(QLatin1String("/functions/"));
}

QStringList FunctionRouter::functionNames()
{
    return {kResolveAccessGate, kUpdateUserStats};
}

SimResponse FunctionRouter::handle(const SimRequest &request)
{
    const QStringList segments = request.pathSegments();
    // Only a path of exactly two segments names a function. Any other count leaves the name empty,
    // and no function has that name, so the request gets a 404.
    const QString function = segments.size() == 2 ? segments.at(1) : QString();
    if (!functionNames().contains(function))
        return CloudAnswer::rpcError(
            404, QStringLiteral("NOT_FOUND"),
            QStringLiteral("No function at %1 (practice-sim serves /functions/%2)")
                .arg(request.rawPath, functionNames().join(QStringLiteral(" and /functions/"))));
    if (request.method != QLatin1String("POST")) {
        SimResponse response = CloudAnswer::rpcError(405, QStringLiteral("METHOD_NOT_ALLOWED"),
                                                     QStringLiteral("%1 only accepts POST").arg(function));
        // A 405 carries an Allow header that names the one method the function accepts.
        response.extraHeaders.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("POST")});
        return response;
    }
    QString uid;
    // The uid from the token is used twice later: as a key for the recorded bodies, and in the
    // ownership check of updateUserStats.
    if (m_tokens.checkBearer(request.header(QByteArrayLiteral("Authorization")), &uid) !=
        TokenLedger::Check::valid)
        return CloudAnswer::rpcError(
            401, QStringLiteral("UNAUTHENTICATED"),
            QStringLiteral("%1 needs \"Authorization: Bearer <ID token>\" with a valid, "
                           "unexpired ID token")
                .arg(function));
    // Parameters after ';' are dropped and the rest is compared in lower case. For example,
    // "Application/JSON; charset=utf-8" is accepted.
    const QByteArray type =
        request.header(QByteArrayLiteral("Content-Type")).split(';').first().trimmed().toLower();
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (type != "application/json" || !document.isObject())
        return invalidBody(function,
                           QStringLiteral("the body must be a JSON object sent as application/json"));
    const QJsonObject body = document.object();
    // The body is recorded before any key is checked and before scripted answers are looked at. A
    // test can therefore read a body that was later refused, or one that got a scripted answer.
    m_lastBodies.insert(function, body);
    m_lastBodiesByUid.insert(key(function, uid), body);

    if (std::optional<SimResponse> scripted = takeScripted(function))
        return *scripted;
    // functionNames holds only these two, so any name that is not resolveAccessGate here must be
    // updateUserStatsWithDaily.
    return function == kResolveAccessGate ? resolveAccessGate(body) : updateUserStats(body, uid);
}

SimResponse FunctionRouter::resolveAccessGate(const QJsonObject &body)
{
    // The six keys must be texts, but their values do not change the answer.
    const QList<std::pair<QString, QJsonValue::Type>> required = {
        {QStringLiteral("clientVersionRaw"), QJsonValue::String},
        {QStringLiteral("clientChannelRaw"), QJsonValue::String},
        {QStringLiteral("clientPlatformKey"), QJsonValue::String},
        {QStringLiteral("serverVersion"), QJsonValue::String},
        {QStringLiteral("serverPlatformRaw"), QJsonValue::String},
        {QStringLiteral("serverChannelRaw"), QJsonValue::String},
    };
    if (std::optional<QString> problem = missingOrMistyped(body, required))
        return invalidBody(kResolveAccessGate, *problem);
    // Nothing to show unless a test scripts another answer.
    const QJsonObject outcome{{QStringLiteral("severity"), QStringLiteral("none")},
                              {QStringLiteral("displayTitle"), QString()},
                              {QStringLiteral("displayMessage"), QString()},
                              {QStringLiteral("warningSnoozeHours"), 24},
                              {QStringLiteral("actionUrl"), QJsonValue::Null}};
    // The timestamp is the moment of the call, so two identical calls give different bodies.
    return CloudAnswer::json(200, QJsonObject{{QStringLiteral("success"), true},
                                              {QStringLiteral("outcome"), outcome},
                                              {QStringLiteral("timestamp"), CloudTime::now().toText()}});
}

SimResponse FunctionRouter::updateUserStats(const QJsonObject &body, const QString &uid)
{
    const QList<std::pair<QString, QJsonValue::Type>> required = {
        {QStringLiteral("uid"), QJsonValue::String},
        {QStringLiteral("email"), QJsonValue::String},
        {QStringLiteral("patientsCount"), QJsonValue::Double},
        {QStringLiteral("photosCount"), QJsonValue::Double},
        {QStringLiteral("platform"), QJsonValue::String},
        {QStringLiteral("osVersion"), QJsonValue::String},
        {QStringLiteral("hostname"), QJsonValue::String},
        {QStringLiteral("appVersion"), QJsonValue::String},
        {QStringLiteral("channel"), QJsonValue::String},
        {QStringLiteral("deviceId"), QJsonValue::String},
        {QStringLiteral("screenWidth"), QJsonValue::Double},
        {QStringLiteral("screenHeight"), QJsonValue::Double},
        {QStringLiteral("daysUsedCount"), QJsonValue::Double},
        {QStringLiteral("isNewAppLaunch"), QJsonValue::Bool},
    };
    // Keys beyond the required ones are allowed through.
    if (std::optional<QString> problem = missingOrMistyped(body, required))
        return invalidBody(kUpdateUserStats, *problem);
    for (const QString &optional : {QStringLiteral("serverPlatform"), QStringLiteral("serverOsVersion"),
                                    QStringLiteral("serverHostname"), QStringLiteral("serverVersion"),
                                    QStringLiteral("serverChannel")}) {
        // An optional key that is present must be a text. A JSON null is not a string, so null is
        // refused here just like a number would be.
        if (body.contains(optional) && !body.value(optional).isString())
            return invalidBody(kUpdateUserStats,
                               QStringLiteral("\"%1\" must be a text when present").arg(optional));
    }
    // A report is about the account that sends it.
    if (body.value(QStringLiteral("uid")).toString() != uid)
        return CloudAnswer::rpcError(
            403, QStringLiteral("PERMISSION_DENIED"),
            QStringLiteral("%1: \"uid\" is not the uid of the ID token").arg(kUpdateUserStats));
    // The uid comparison above runs only after every shape check. A malformed body therefore gets
    // a 400 even when its uid does not match the token.
    return CloudAnswer::json(200, QJsonObject{{QStringLiteral("success"), true}});
}

std::optional<SimResponse> FunctionRouter::takeScripted(const QString &function)
{
    // Entries are searched in the order they were added, so the oldest answer queued for the
    // function is used first.
    for (qsizetype i = 0; i < m_scripted.size(); ++i) {
        if (m_scripted.at(i).function != function)
            continue;
        // A copy is taken first because removeAt below would destroy the element being answered
        // with.
        const Scripted answer = m_scripted.at(i);
        // A count of 1 drops to 0 and the entry is removed, and a count of 3 is used for three
        // calls. A count of -1 fails the > 0 test, so that entry is never removed.
        if (m_scripted[i].remaining > 0 && --m_scripted[i].remaining == 0)
            m_scripted.removeAt(i);
        if (answer.body.isObject() || answer.body.isArray())
            return CloudAnswer::json(answer.status, answer.body);
        if (answer.body.isString())
            return SimResponse::bytes(answer.status, QByteArrayLiteral("text/plain; charset=utf-8"),
                                      answer.body.toString().toUtf8());
        // Undefined is the only other kind addScriptedAnswer lets through. It gives a response
        // with the status alone.
        SimResponse empty;
        empty.status = answer.status;
        return empty;
    }
    return std::nullopt;
}

SimResponse FunctionRouter::addScriptedAnswer(const SimRequest &request)
{
    // A body that fails to parse turns into an empty object. Its "function" is then empty, so the
    // check below refuses it.
    const QJsonObject object = QJsonDocument::fromJson(request.body).object();
    Scripted answer;
    answer.function = object.value(QStringLiteral("function")).toString();
    // toInt falls back to the default when the key is absent or is not a whole number. For
    // example, "status": "500" becomes 200.
    answer.status = object.value(QStringLiteral("status")).toInt(200);
    answer.body = object.value(QStringLiteral("body"));
    answer.remaining = object.value(QStringLiteral("times")).toInt(1);
    if (!functionNames().contains(answer.function))
        return SimResponse::error(
            400, QStringLiteral("INVALID_BODY"),
            QStringLiteral("\"function\" must be one of %1").arg(functionNames().join(QStringLiteral(", "))));
    if (answer.status < 200 || answer.status > 599)
        return SimResponse::error(400, QStringLiteral("INVALID_BODY"),
                                  QStringLiteral("\"status\" must be a number from 200 to 599"));
    // The only counts allowed are positive ones and -1. Zero, and anything below -1, are refused.
    if (answer.remaining == 0 || answer.remaining < -1)
        return SimResponse::error(
            400, QStringLiteral("INVALID_BODY"),
            QStringLiteral("\"times\" must be a positive count, or -1 for until /sim/cloud/reset"));
    // A missing "body" is allowed and stays undefined; a null, a boolean or a number is refused.
    if (!answer.body.isUndefined() && !answer.body.isObject() && !answer.body.isArray() &&
        !answer.body.isString())
        return SimResponse::error(
            400, QStringLiteral("INVALID_BODY"),
            QStringLiteral("\"body\" must be an object, a list or a text (sent as text/plain)"));
    logTraffic(QStringLiteral("control: %1 answers %2, %3 time(s)")
                   .arg(answer.function)
                   .arg(answer.status)
                   .arg(answer.remaining));
    // The answer goes after any answers already queued for the same function, so it is used only
    // once they are used up.
    m_scripted.append(answer);
    return SimResponse::noContent();
}

void FunctionRouter::forgetScriptedAnswers()
{
    m_scripted.clear();
}

std::optional<QJsonObject> FunctionRouter::lastBody(const QString &function, const QString &uid) const
{
    // With no uid, the latest body from anyone is looked up by the function's name alone. With a
    // uid, the key joins the function and the uid, as key() builds it.
    const auto &bodies = uid.isEmpty() ? m_lastBodies : m_lastBodiesByUid;
    const auto found = bodies.constFind(uid.isEmpty() ? function : key(function, uid));
    return found == bodies.cend() ? std::nullopt : std::optional<QJsonObject>(*found);
}
