#pragma once

#include "core/utils/app_exception.h"

#include <QString>
#include <QVariant>

class ChannelReply;

// A failure that a host channel reported, or that a channel's client raised in the channel's
// terms: a code to branch and log on, a message and optional details.
class PlatformException : public AppException
{
public:
    PlatformException(QString code, QString message, QVariant details = {});

    // The error of an error reply.
    static PlatformException fromReply(const ChannelReply &reply);

    const QString &code() const { return m_code; }
    const QVariant &details() const { return m_details; }

    // "PlatformException(<code>, <message>, <details>)"
    QString toString() const override;

private:
    QString m_code;
    QVariant m_details;
};
