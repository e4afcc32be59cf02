/*
 * Builds platform exceptions from channel error replies, with the reply's value as details, and
 * formats them for logs.
 */
#include "core/services/platform_exception.h"

#include "core/services/channel_reply.h"

#include <QDebug>

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : AppException(std::move(message))
    , m_code(std::move(code))
    , m_details(std::move(details))
{}

PlatformException PlatformException::fromReply(const ChannelReply &reply)
{
    return PlatformException(reply.errorCode(), reply.errorMessage(), reply.value());
}

QString PlatformException::toString() const
{
    QString details;
    // Invalid or null details print as "null"; other values are written through QDebug without
    // quotes or spaces, so a string detail "x" shows as x.
    if (m_details.isValid() && !m_details.isNull())
        QDebug(&details).nospace().noquote() << m_details;
    else
        details = QStringLiteral("null");
    return QStringLiteral("PlatformException(%1, %2, %3)").arg(m_code, message(), details);
}
