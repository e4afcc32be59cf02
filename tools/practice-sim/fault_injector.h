#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QList>
#include <QString>

#include <optional>

// Answers tests can force through the control routes under /sim: failures with a chosen status
// and kind of body, and delays. Rules are consumed in the order they were given.
class FaultInjector
{
public:
    // Handles POST /sim/fail, POST /sim/delay and POST /sim/reset.
    SimResponse handleControl(const SimRequest &request);

    // The delay the next matching delay rule asks for, consuming one use of it; 0 when none.
    int takeDelayMs(const SimRequest &request);

    // The forced answer of the next matching failure rule, consuming one use of it.
    std::optional<SimResponse> takeFailure(const SimRequest &request);

private:
    struct Rule
    {
        QString method; // empty: any
        QString pathPrefix;
        int remaining = 1; // -1: until /sim/reset
        int status = 0;
        QString bodyKind;
        QString code;
        QString message;
        int delayMs = 0;
    };

    SimResponse addFailure(const SimRequest &request);
    SimResponse addDelay(const SimRequest &request);
    static bool matches(const Rule &rule, const SimRequest &request);
    static std::optional<Rule> commonFields(const QJsonObject &object, QString *problem);
    static SimResponse forcedAnswer(const Rule &rule);
    static std::optional<Rule> take(QList<Rule> &rules, const SimRequest &request);

    QList<Rule> m_failures;
    QList<Rule> m_delays;
};
