#pragma once

#include "host/plugin_api/standard_codec.hpp"

#include <QString>

// What a method channel answered, as the client's code reads it: a value, an error with its code,
// or "not implemented" (the channel does not know the method).
class MethodReply
{
public:
    using Value = veltaro::plugin_api::EncodableValue;
    enum class Kind
    {
        Success,
        Error,
        NotImplemented
    };

    static MethodReply success(Value value);
    static MethodReply error(QString code, QString message, Value details = {});
    static MethodReply notImplemented();
    static MethodReply fromEnvelope(const veltaro::plugin_api::ReplyEnvelope &envelope);

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::Success; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isNotImplemented() const { return m_kind == Kind::NotImplemented; }
    // The success value, or the error's details.
    const Value &value() const { return m_value; }
    const QString &errorCode() const { return m_errorCode; }
    const QString &errorMessage() const { return m_errorMessage; }

    bool operator==(const MethodReply &other) const;
    QString toString() const;

private:
    MethodReply(Kind kind, Value value, QString code, QString message);

    Kind m_kind;
    Value m_value;
    QString m_errorCode;
    QString m_errorMessage;
};
