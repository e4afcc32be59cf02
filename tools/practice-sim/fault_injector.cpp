/*
 * Holds two ordered lists of rules, forced failures and forced delays, which tests add through
 * POST /sim/fail and /sim/delay and clear with /sim/reset. commonFields() reads the method, path
 * prefix and use count of both kinds, then addFailure() or addDelay() reads the fields of its own
 * kind. A rule is appended only once every field has passed. Serving code asks takeDelayMs() and
 * takeFailure(), and both go through take(): the first rule in list order that matches() the
 * request is used once, and it is removed when its count runs out.
 */
#include "fault_injector.h"

#include "control_body.h"
#include "sim_log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The accepted values of "body"; forcedAnswer() gives each its own shape, with "json-error" as its
// fallback.
const QStringList kBodyKinds = {QStringLiteral("html"), QStringLiteral("json-error"),
                                QStringLiteral("json-other"), QStringLiteral("json-array"),
                                QStringLiteral("none")};

} // namespace

SimResponse FaultInjector::handleControl(const SimRequest &request)
{
    const QString path = request.rawPath;
    // Unknown paths are refused before the method is checked, so GET /sim/other gets 404 rather
    // than 405.
    if (path != QLatin1String("/sim/fail") && path != QLatin1String("/sim/delay") &&
        path != QLatin1String("/sim/reset"))
        return SimResponse::error(404, QStringLiteral("NOT_FOUND"),
                                  QStringLiteral("No control route %1").arg(path));
    if (request.method != QLatin1String("POST")) {
        return ControlBody::methodNotAllowed(path, "POST");
    }
    if (path == QLatin1String("/sim/reset")) {
        // Both lists are emptied, including rules with a count of -1 that take() never removes.
        m_failures.clear();
        m_delays.clear();
        logTraffic(QStringLiteral("control: every forced failure and delay cleared"));
        return SimResponse::noContent();
    }
    return path == QLatin1String("/sim/fail") ? addFailure(request) : addDelay(request);
}

std::optional<FaultInjector::Rule> FaultInjector::commonFields(const QJsonObject &object, QString *problem)
{
    Rule rule;
    // A missing "method" reads as empty, like "*", and either way the rule matches any method.
    // Upper-casing lets a test write "get" for GET.
    rule.method = object.value(QStringLiteral("method")).toString().toUpper();
    if (rule.method == QLatin1String("*"))
        rule.method.clear();
    rule.pathPrefix = object.value(QStringLiteral("pathPrefix")).toString();
    if (!rule.pathPrefix.startsWith(QLatin1Char('/'))) {
        *problem = QStringLiteral("\"pathPrefix\" must be a text starting with \"/\"");
        return std::nullopt;
    }
    // A missing "times" gives 1. Otherwise the value is the count take() decrements: 3 serves
    // three matching requests and -1 serves until reset, while 0 and -2 are refused.
    rule.remaining = object.value(QStringLiteral("times")).toInt(1);
    if (rule.remaining == 0 || rule.remaining < -1) {
        *problem = QStringLiteral("\"times\" must be a positive count, or -1 for until /sim/reset");
        return std::nullopt;
    }
    return rule;
}

SimResponse FaultInjector::addFailure(const SimRequest &request)
{
    // A body that is not an object gives an empty object here, which commonFields() then refuses
    // for its missing "pathPrefix".
    const QJsonObject object = QJsonDocument::fromJson(request.body).object();
    QString problem;
    std::optional<Rule> rule = commonFields(object, &problem);
    if (!rule)
        return ControlBody::invalid(problem);
    // A missing status reads as 0 and falls outside 200 to 599, so a failure rule has to name its
    // status.
    rule->status = object.value(QStringLiteral("status")).toInt(0);
    if (rule->status < 200 || rule->status > 599)
        return ControlBody::invalid(QStringLiteral("\"status\" must be a number from 200 to 599"));
    rule->bodyKind = object.value(QStringLiteral("body")).toString(QStringLiteral("json-error"));
    if (!kBodyKinds.contains(rule->bodyKind))
        return ControlBody::invalid(
            QStringLiteral("\"body\" must be one of %1").arg(kBodyKinds.join(QStringLiteral(", "))));
    rule->code = object.value(QStringLiteral("code")).toString(QStringLiteral("SIMULATED_FAILURE"));
    rule->message =
        object.value(QStringLiteral("message")).toString(QStringLiteral("Failure forced by the simulator"));
    logTraffic(QStringLiteral("control: fail %1 %2* with %3 (%4), %5 time(s)")
                   .arg(rule->method.isEmpty() ? QStringLiteral("any method") : rule->method,
                        rule->pathPrefix, QString::number(rule->status), rule->bodyKind,
                        QString::number(rule->remaining)));
    m_failures.append(*rule);
    return SimResponse::noContent();
}

SimResponse FaultInjector::addDelay(const SimRequest &request)
{
    const QJsonObject object = QJsonDocument::fromJson(request.body).object();
    QString problem;
    std::optional<Rule> rule = commonFields(object, &problem);
    if (!rule)
        return ControlBody::invalid(problem);
    // A missing "ms" reads as -1 and is refused. 0 is accepted: such a rule matches and uses up
    // its count but delays nothing.
    rule->delayMs = object.value(QStringLiteral("ms")).toInt(-1);
    if (rule->delayMs < 0 || rule->delayMs > 600000)
        return ControlBody::invalid(QStringLiteral("\"ms\" must be a number from 0 to 600000"));
    logTraffic(QStringLiteral("control: delay %1 %2* by %3 ms, %4 time(s)")
                   .arg(rule->method.isEmpty() ? QStringLiteral("any method") : rule->method,
                        rule->pathPrefix, QString::number(rule->delayMs), QString::number(rule->remaining)));
    m_delays.append(*rule);
    return SimResponse::noContent();
}

int FaultInjector::takeDelayMs(const SimRequest &request)
{
    const std::optional<Rule> rule = take(m_delays, request);
    return rule ? rule->delayMs : 0;
}

std::optional<SimResponse> FaultInjector::takeFailure(const SimRequest &request)
{
    const std::optional<Rule> rule = take(m_failures, request);
    if (!rule)
        return std::nullopt;
    return forcedAnswer(*rule);
}

std::optional<FaultInjector::Rule> FaultInjector::take(QList<Rule> &rules, const SimRequest &request)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // The search runs from the front, so of two rules matching the same request the older one
        // is used until it runs out.
        if (!matches(rules.at(i), request))
            continue;
        // The rule is copied before its count changes, so it is returned even when this use
        // removes it.
        const Rule rule = rules.at(i);
        // A count of -1 is never decremented, so such a rule stays until /sim/reset; a count of 1
        // drops to 0 here and the rule is removed.
        if (rules[i].remaining > 0 && --rules[i].remaining == 0)
            rules.removeAt(i);
        return rule;
    }
    return std::nullopt;
}

bool FaultInjector::matches(const Rule &rule, const SimRequest &request)
{
    // The rule's method was upper-cased when read, while the request's method is compared as it
    // stands.
    if (!rule.method.isEmpty() && rule.method != request.method)
        return false;
    // Tests may write the prefix as the client encodes it or as plain text.
    return request.rawPath.startsWith(rule.pathPrefix) || request.decodedPath().startsWith(rule.pathPrefix);
}

SimResponse FaultInjector::forcedAnswer(const Rule &rule)
{
    if (rule.bodyKind == QLatin1String("html")) {
        // The status number fills both the title and the heading, and the message is HTML-escaped
        // before it goes into the paragraph.
        const QByteArray page = QStringLiteral("<!DOCTYPE html>\n<html><head><title>%1</title></head>"
                                               "<body><h1>%1</h1><p>%2</p></body></html>\n")
                                    .arg(rule.status)
                                    .arg(rule.message.toHtmlEscaped())
                                    .toUtf8();
        return SimResponse::bytes(rule.status, QByteArrayLiteral("text/html; charset=utf-8"), page);
    }
    if (rule.bodyKind == QLatin1String("json-other"))
        return SimResponse::json(rule.status, QJsonObject{{QStringLiteral("unexpected"), true}});
    if (rule.bodyKind == QLatin1String("json-array"))
        return SimResponse::bytes(rule.status, QByteArrayLiteral("application/json"),
                                  QByteArrayLiteral("[]"));
    // "none" answers with the status alone, every other part of the response left as SimResponse
    // holds it by default.
    if (rule.bodyKind == QLatin1String("none")) {
        SimResponse response;
        response.status = rule.status;
        return response;
    }
    // "json-error", and any kind not caught above, gives the error answer built from the rule's
    // code and message.
    return SimResponse::error(rule.status, rule.code, rule.message);
}
