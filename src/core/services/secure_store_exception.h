#pragma once

#include "core/utils/app_exception.h"

// The platform's credential store refused or could not be reached. The message names the key and
// the store's own reason, never the value.
class SecureStoreException final : public AppException
{
public:
    explicit SecureStoreException(QString message);

    // "SecureStoreException: <message>"
    QString toString() const override;
};
