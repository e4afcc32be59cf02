/*
 * Serves the test-only routes under /sim/cloud by matching the raw path and method, then
 * delegating to the function router, the release control or a read of the document store. Scripted
 * answers are added and cleared through FunctionRouter, and the two read routes turn stored
 * documents and recorded function bodies into JSON. Unknown paths get a 404 in the simulator's own
 * error shape.
 */
#include "cloud_control.h"

#include "control_body.h"
#include "firestore_store.h"
#include "firestore_value.h"
#include "function_router.h"
#include "ota_release_control.h"
#include "sim_log.h"

#include <QJsonArray>
#include <QJsonObject>

CloudControl::CloudControl(const FirestoreStore &documents, FunctionRouter &functions,
                           OtaReleaseControl &releases)
    : m_documents(documents)
    , m_functions(functions)
    , m_releases(releases)
{}

bool CloudControl::owns(const SimRequest &request)
{
    // Only the prefix counts, so every /sim/cloud/ path comes here, known or not, and handle()
    // answers the unknown ones.
    return request.rawPath.startsWith(QLatin1String("/sim/cloud/"));
}

SimResponse CloudControl::handle(const SimRequest &request)
{
    const QStringList segments = request.pathSegments(); // sim, cloud, …
    const QString path = request.rawPath;
    if (path == QLatin1String("/sim/cloud/answer")) {
        if (request.method != QLatin1String("POST"))
            return ControlBody::methodNotAllowed(path, "POST");
        return m_functions.addScriptedAnswer(request);
    }
    if (path == QLatin1String("/sim/cloud/reset")) {
        if (request.method != QLatin1String("POST"))
            return ControlBody::methodNotAllowed(path, "POST");
        m_functions.forgetScriptedAnswers();
        logTraffic(QStringLiteral("control: every scripted function answer cleared"));
        return SimResponse::noContent();
    }
    // No method check here: the release control gets the request as it came and decides on methods
    // itself.
    if (path == OtaReleaseControl::route)
        return m_releases.handle(request);
    if (path == QLatin1String("/sim/cloud/documents")) {
        if (request.method != QLatin1String("GET"))
            return ControlBody::methodNotAllowed(path, "GET");
        return listDocuments(request);
    }
    // A path like /sim/cloud/functions/NAME/last splits into sim, cloud, functions, NAME, last,
    // hence five segments with the name at index 3.
    if (segments.size() == 5 && segments.at(2) == QLatin1String("functions") &&
        segments.at(4) == QLatin1String("last")) {
        if (request.method != QLatin1String("GET"))
            return ControlBody::methodNotAllowed(path, "GET");
        return lastFunctionBody(segments.at(3), request);
    }
    return SimResponse::error(404, QStringLiteral("NOT_FOUND"),
                              QStringLiteral("No control route %1").arg(path));
}

SimResponse CloudControl::listDocuments(const SimRequest &request) const
{
    QString path = request.queryValue(QStringLiteral("path"));
    // Leading and trailing slashes are dropped, so "/practices/p1/" and "practices/p1" list the
    // same documents.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QJsonArray documents;
    for (const FirestoreStore::Document &document : m_documents.documentsAt(path)) {
        // Each entry gives the fields both in the store's typed form and as plain values; the id
        // is the last path segment, "x" for "practices/p1/x".
        documents.append(QJsonObject{
            {QStringLiteral("path"), document.path},
            {QStringLiteral("id"), document.path.section(QLatin1Char('/'), -1)},
            {QStringLiteral("createTime"), document.createTime.toText()},
            {QStringLiteral("updateTime"), document.updateTime.toText()},
            {QStringLiteral("fields"), document.fields},
            {QStringLiteral("data"), FirestoreValue::plainFields(document.fields)},
        });
    }
    return SimResponse::json(200, QJsonObject{{QStringLiteral("documents"), documents}});
}

SimResponse CloudControl::lastFunctionBody(const QString &function, const SimRequest &request) const
{
    // The name is checked first so that a misspelt function gets the list of known ones rather
    // than NO_BODY_YET.
    if (!FunctionRouter::functionNames().contains(function))
        return SimResponse::error(
            404, QStringLiteral("NOT_FOUND"),
            QStringLiteral("No function %1 (known: %2)")
                .arg(function, FunctionRouter::functionNames().join(QStringLiteral(", "))));
    const std::optional<QJsonObject> body =
        m_functions.lastBody(function, request.queryValue(QStringLiteral("uid")));
    if (!body)
        return SimResponse::error(404, QStringLiteral("NO_BODY_YET"),
                                  QStringLiteral("%1 has not received a JSON body yet").arg(function));
    return SimResponse::json(200, *body);
}
