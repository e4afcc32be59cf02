#pragma once

#include <QDateTime>
#include <QString>

// Moments cross the wire and the data folder as UTC ISO-8601 text with milliseconds and a "Z", the
// strictest form the client has to parse.
QString wireTimestamp(const QDateTime &moment);

// The moment written by wireTimestamp; an invalid QDateTime when the text is malformed.
QDateTime parseWireTimestamp(const QString &text);

// Now, truncated to what the text form keeps, so that a stored moment and its wire text agree.
QDateTime wireNow();
