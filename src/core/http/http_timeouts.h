#pragma once

#include <QString>

#include <chrono>

// Connect: until the connection is open. Send: at most this long without the request body
// moving. Receive: at most this long without a byte of the answer arriving.
struct HttpTimeouts
{
    std::chrono::milliseconds connect{0};
    std::chrono::milliseconds send{0};
    std::chrono::milliseconds receive{0};

    bool operator==(const HttpTimeouts &) const = default;
    QString toString() const;

    // "0:00:02.000": hours, minutes, seconds and milliseconds.
    static QString durationText(std::chrono::milliseconds duration);
};
