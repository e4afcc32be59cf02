/*
 * Builds the three kinds of MethodReply through named factories over one private constructor, and
 * converts the codec's ReplyEnvelope into one. It also provides equality and a readable text.
 * Success and not-implemented replies carry an empty code and message; only an error uses all four
 * fields.
 */
#include "host/method_reply.h"

using veltaro::plugin_api::ReplyEnvelope;

MethodReply::MethodReply(Kind kind, Value value, QString code, QString message)
    : m_kind(kind)
    , m_value(std::move(value))
    , m_errorCode(std::move(code))
    , m_errorMessage(std::move(message))
{}

MethodReply MethodReply::success(Value value)
{
    return MethodReply(Kind::Success, std::move(value), {}, {});
}

MethodReply MethodReply::error(QString code, QString message, Value details)
{
    return MethodReply(Kind::Error, std::move(details), std::move(code), std::move(message));
}

MethodReply MethodReply::notImplemented()
{
    return MethodReply(Kind::NotImplemented, {}, {}, {});
}

// The value is copied because the envelope is const. std::string text is read as UTF-8 by
// QString::fromStdString.
MethodReply MethodReply::fromEnvelope(const ReplyEnvelope &envelope)
{
    switch (envelope.kind) {
    case ReplyEnvelope::Kind::Success:
        return success(envelope.value);
    case ReplyEnvelope::Kind::Error:
        return error(QString::fromStdString(envelope.errorCode),
                     QString::fromStdString(envelope.errorMessage), envelope.value);
    case ReplyEnvelope::Kind::NotImplemented:
        break;
    }
    return notImplemented();
}

bool MethodReply::operator==(const MethodReply &other) const
{
    // Values compare with the codec's bit-exact equality, so two replies whose details hold the
    // same NaN are equal.
    return m_kind == other.m_kind && m_value == other.m_value && m_errorCode == other.m_errorCode &&
           m_errorMessage == other.m_errorMessage;
}

QString MethodReply::toString() const
{
    switch (m_kind) {
    case Kind::Success:
        // For example, a success holding int64 5 prints "success 5", and an error prints its code,
        // message and details text.
        return QStringLiteral("success %1").arg(QString::fromStdString(m_value.toText()));
    case Kind::Error:
        return QStringLiteral("error %1: %2 %3")
            .arg(m_errorCode, m_errorMessage, QString::fromStdString(m_value.toText()));
    case Kind::NotImplemented:
        break;
    }
    return QStringLiteral("not implemented");
}
