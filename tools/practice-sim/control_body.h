#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <variant>

// What a control route is sent: a JSON object by POST. The refusals are worded alike on every
// route so that a script author learns them once.
class ControlBody
{
public:
    // The body's object, or the answer refusing a method other than POST or a body that is not one.
    static std::variant<QJsonObject, SimResponse> read(const SimRequest &request);
    // A refusal naming the first key that is not among `allowed`, if there is one.
    static std::optional<SimResponse> unknownField(const QJsonObject &object, const QStringList &allowed,
                                                   const QString &what);
    static SimResponse invalid(const QString &message);
    static SimResponse methodNotAllowed(const QString &path, const QByteArray &allowed);
};
