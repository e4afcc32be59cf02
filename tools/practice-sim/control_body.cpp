/*
 * Builds the answers every control route shares. read() admits only a POST whose body parses to a
 * JSON object, and unknownField() refuses keys that are not in a given list. Both word their
 * refusals through invalid(), which gives 400 INVALID_BODY, and methodNotAllowed(), which gives
 * 405 METHOD_NOT_ALLOWED.
 */
#include "control_body.h"

#include <QJsonDocument>

std::variant<QJsonObject, SimResponse> ControlBody::read(const SimRequest &request)
{
    if (request.method != QLatin1String("POST"))
        return methodNotAllowed(request.rawPath, "POST");
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // An empty or malformed body also fails here, since fromJson then yields a null document.
    if (!document.isObject())
        return invalid(QStringLiteral("The body must be a JSON object"));
    return document.object();
}

std::optional<SimResponse> ControlBody::unknownField(const QJsonObject &object, const QStringList &allowed,
                                                     const QString &what)
{
    // QJsonObject keeps its keys sorted, so the key named is the alphabetically first stray one:
    // {"zeta":1,"alpha":2} with neither allowed names "alpha".
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            return invalid(QStringLiteral("\"%1\" is not a field of %2 (allowed: %3)")
                               .arg(it.key(), what, allowed.join(u", ")));
    }
    return std::nullopt;
}

SimResponse ControlBody::invalid(const QString &message)
{
    return SimResponse::error(400, QStringLiteral("INVALID_BODY"), message);
}

SimResponse ControlBody::methodNotAllowed(const QString &path, const QByteArray &allowed)
{
    SimResponse response =
        SimResponse::error(405, QStringLiteral("METHOD_NOT_ALLOWED"),
                           QStringLiteral("%1 accepts %2 only").arg(path, QString::fromLatin1(allowed)));
    // The Allow header repeats the accepted method, as a 405 answer carries it.
    response.extraHeaders.append({QByteArrayLiteral("Allow"), allowed});
    return response;
}
