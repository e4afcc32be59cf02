#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

// A feature's own failures in French. The error display asks every source before its generic
// texts, so that the shared layer never needs to know a feature's exceptions or error records.
class IErrorTextSource
{
public:
    virtual ~IErrorTextSource() = default;

    // The text for a failure of this source's own kind; nothing for the others.
    virtual std::optional<QString> textFor(const std::exception &error, bool withDetails) const = 0;
    // The text for the JSON body of an error answer in this source's own format; nothing otherwise.
    virtual std::optional<QString> textForErrorBody(const QJsonObject &body, bool withDetails) const = 0;
};
