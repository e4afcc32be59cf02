#pragma once

#include "core/services/i_secure_store.h"

namespace QKeychain {
class Job;
}

// The platform's keychain through QtKeychain (the Secret Service on Linux, the Credential Manager
// on Windows), every entry under the service name "Veltaro". Its jobs run asynchronously; each
// operation awaits its job's end.
class KeychainSecureStore final : public ISecureStore
{
public:
    static inline const QString serviceName = QStringLiteral("Veltaro");

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    // Starts the job and resumes once it has finished, even when it finishes inside start().
    static QCoro::Task<> run(QKeychain::Job &job);
};
