#pragma once

#include "core/utils/format_exception.h"

#include <QString>
#include <QVariant>

// What a host channel answered, in the types a feature works with: a value, an error with its
// code and message, or "not implemented" (the channel does not know the method).
class ChannelReply
{
public:
    enum class Kind
    {
        Success,
        Error,
        NotImplemented
    };

    static ChannelReply success(QVariant value);
    static ChannelReply error(QString code, QString message, QVariant details = {});
    static ChannelReply notImplemented();

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::Success; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isNotImplemented() const { return m_kind == Kind::NotImplemented; }
    // The success value, or the error's details.
    const QVariant &value() const { return m_value; }
    const QString &errorCode() const { return m_errorCode; }
    const QString &errorMessage() const { return m_errorMessage; }

    // What a client raises for a not-implemented reply: no plug-in serves the method, or an older
    // one does without it.
    static FormatException notImplementedFailure(const QString &channel, const QString &method);

    bool operator==(const ChannelReply &other) const;
    // "ChannelReply.success(<value>)", "ChannelReply.error(<code>, <message>)" or
    // "ChannelReply.notImplemented()".
    QString toString() const;

private:
    ChannelReply(Kind kind, QVariant value, QString code, QString message);

    Kind m_kind;
    QVariant m_value;
    QString m_errorCode;
    QString m_errorMessage;
};
