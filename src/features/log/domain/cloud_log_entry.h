#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the file side hands to the cloud log collection for one error or exception. The sink
// adds the identity of the user, the workstation and the application.
struct CloudLogEntry
{
    QString level; // "error" or "exception"
    QString message;
    std::optional<QString> error;
    std::optional<QString> stack;
    QDateTime time; // local time of the entry

    bool operator==(const CloudLogEntry &) const = default;
    QString toString() const;
};
