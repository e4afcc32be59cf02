#pragma once

#include <QString>

#include <optional>

// Values as the gateway records' text forms write them: "null" for a missing value, so that a
// log line tells an empty text from none.
class DiagnosticText
{
public:
    static QString of(const std::optional<QString> &value);
    static QString of(std::optional<int> value);
    static QString of(bool value);

    template <typename Record> static QString ofRecord(const std::optional<Record> &value)
    {
        return value ? value->toString() : nullText();
    }

private:
    static QString nullText();
};
