#pragma once

#include "core/utils/app_exception.h"

#include <exception>

// A picture that could not be given: its bytes could not be had, or they are not a picture, or
// the caller stopped waiting. `cause` is the failure underneath, when there was one (an
// HttpFailure for a download, the demo source's own exception).
class PictureLoadException final : public AppException
{
public:
    enum class Reason
    {
        Download,
        Demo,
        Undecodable,
        Cancelled,
    };

    PictureLoadException(Reason reason, QString address, QString message, std::exception_ptr cause = {});

    Reason reason() const { return m_reason; }
    // The address as a log may show it: no query, no user info.
    const QString &address() const { return m_address; }
    const std::exception_ptr &cause() const { return m_cause; }

    // "PictureLoadException [download]: <message>"
    QString toString() const override;

    static QString reasonName(Reason reason);
    // Query and user info may carry account identifiers: they stay out of messages.
    static QString loggableAddress(const QString &address);

private:
    Reason m_reason;
    QString m_address;
    std::exception_ptr m_cause;
};
