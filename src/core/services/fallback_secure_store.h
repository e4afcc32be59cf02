#pragma once

#include "core/services/i_secure_store.h"

#include <memory>

class ILogRepository;

// The platform keychain while it works; at its first failure (no Secret Service on the D-Bus of a
// Linux desktop, for instance) an in-memory store for the rest of the run, so that sign-in still
// works and the session is simply not kept across restarts. The switch is logged once, with why.
class FallbackSecureStore final : public ISecureStore
{
public:
    FallbackSecureStore(std::shared_ptr<ISecureStore> primary, std::shared_ptr<ILogRepository> log);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool usesFallback() const { return m_usesFallback; }

private:
    void switchToFallback(const std::exception &reason);

    std::shared_ptr<ISecureStore> m_primary;
    std::shared_ptr<ISecureStore> m_fallback;
    std::shared_ptr<ILogRepository> m_log;
    bool m_usesFallback = false;
};
