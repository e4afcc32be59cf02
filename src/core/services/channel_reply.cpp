/*
 * Replies are made only by the three factories, which fill the private constructor's slots by
 * kind: a success keeps its value, an error puts its details in the same slot, and not-implemented
 * leaves every slot empty. Equality compares all four fields, so two errors that differ only in
 * their details are not equal.
 */
#include "core/services/channel_reply.h"

#include <QDebug>

ChannelReply::ChannelReply(Kind kind, QVariant value, QString code, QString message)
    : m_kind(kind)
    , m_value(std::move(value))
    , m_errorCode(std::move(code))
    , m_errorMessage(std::move(message))
{}

ChannelReply ChannelReply::success(QVariant value)
{
    return ChannelReply(Kind::Success, std::move(value), {}, {});
}

ChannelReply ChannelReply::error(QString code, QString message, QVariant details)
{
    // The details go into the value slot, which is what value() returns for an error.
    return ChannelReply(Kind::Error, std::move(details), std::move(code), std::move(message));
}

ChannelReply ChannelReply::notImplemented()
{
    return ChannelReply(Kind::NotImplemented, {}, {}, {});
}

FormatException ChannelReply::notImplementedFailure(const QString &channel, const QString &method)
{
    return FormatException(
        QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel));
}

bool ChannelReply::operator==(const ChannelReply &other) const
{
    return m_kind == other.m_kind && m_value == other.m_value && m_errorCode == other.m_errorCode &&
           m_errorMessage == other.m_errorMessage;
}

QString ChannelReply::toString() const
{
    switch (m_kind) {
    case Kind::Success: {
        QString value;
        // QDebug with nospace and noquote writes the variant into the string in its debug form.
        QDebug(&value).nospace().noquote() << m_value;
        return QStringLiteral("ChannelReply.success(%1)").arg(value);
    }
    case Kind::Error:
        return QStringLiteral("ChannelReply.error(%1, %2)").arg(m_errorCode, m_errorMessage);
    case Kind::NotImplemented:
        // Falls through to the shared return after the switch, which also covers a kind outside
        // the enum.
        break;
    }
    return QStringLiteral("ChannelReply.notImplemented()");
}
