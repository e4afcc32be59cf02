/*
 * Builds the exception that picture loads fail with. It keeps the reason, a log-safe form of the
 * address and the underlying failure, and toString puts the reason's lowercase name before the
 * message.
 */
#include "core/images/picture_load_exception.h"

#include <QUrl>

PictureLoadException::PictureLoadException(Reason reason, QString address, QString message,
                                           std::exception_ptr cause)
    : AppException(std::move(message))
    , m_reason(reason)
    , m_address(loggableAddress(address))
    , m_cause(std::move(cause))
{}

QString PictureLoadException::toString() const
{
    return QStringLiteral("PictureLoadException [%1]: %2").arg(reasonName(m_reason), message());
}

QString PictureLoadException::reasonName(Reason reason)
{
    switch (reason) {
    case Reason::Download:
        return QStringLiteral("download");
    case Reason::Demo:
        return QStringLiteral("demo");
    case Reason::Undecodable:
        return QStringLiteral("undecodable");
    case Reason::Cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only for a value outside the four named reasons, such as one cast from an integer.
    return QStringLiteral("unknown");
}

QString PictureLoadException::loggableAddress(const QString &address)
{
    const QUrl url(address);
    // A string QUrl cannot parse keeps only its first 80 characters, since its query and user info
    // cannot be stripped by parts.
    if (!url.isValid())
        return address.left(80);
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}
