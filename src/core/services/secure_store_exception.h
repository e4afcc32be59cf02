#pragma once

#include "core/utils/app_exception.h"

// The platform's credential store refused or could not be reached. The message names the key and
// the store's own reason, never the value.
class SecureStoreException final : public AppException
{
public:
    enum class Reason
    {
        // No store on this machine (no Secret Service, for one): nothing can be stored in it.
        unavailable,
        // The store is there but refused or failed (locked, access denied, …).
        refused,
    };

    explicit SecureStoreException(QString message, Reason reason = Reason::refused);

    Reason reason() const { return m_reason; }

    // "SecureStoreException: <message>"
    QString toString() const override;

private:
    Reason m_reason;
};
