/*
 * Keeps a failure message and a UTF-8 copy for what(). errorText reaches a subclass's text form
 * through the virtual toString.
 */
#include "core/utils/app_exception.h"

// m_message is declared before m_what, so it is already set when it is converted here.
AppException::AppException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

QString AppException::toString() const
{
    return QStringLiteral("Exception: ") + m_message;
}

// The pointer stays valid as long as this exception object lives.
const char *AppException::what() const noexcept
{
    return m_what.constData();
}

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const AppException *>(&error))
        return own->toString();
    return QString::fromUtf8(error.what());
}
