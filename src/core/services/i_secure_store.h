#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's credential store: small secret texts under a key. Reading a key that holds
// nothing gives no value; a store that cannot be reached fails with SecureStoreException.
class ISecureStore
{
public:
    virtual ~ISecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces what the key held.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a key that holds nothing is not a failure.
    virtual QCoro::Task<> remove(QString key) = 0;
};
