#pragma once

#include <QString>

// One line per event on standard error; standard output carries only the ready line, which tests
// wait for and must not have to pick out of traffic logs.
void setSimLogQuiet(bool quiet);

// Traffic and connection lines, silenced by --quiet.
void logTraffic(const QString &line);

// Problems worth reading even with --quiet.
void logProblem(const QString &line);

// Sends Qt's own warnings through logProblem, so that they carry the same prefix.
void installQtMessageLog();
