#pragma once

#include "core/services/i_secure_store.h"

#include <chrono>
#include <memory>

class ILogRepository;

// The platform keychain while it works; at its first failure (no Secret Service on the D-Bus of a
// Linux desktop, for instance) an in-memory store for the rest of the run, so that sign-in still
// works and the session is simply not kept across restarts. The switch is logged once, with why.
//
// The keychain gets a short time to answer (a locked keyring waits for a password nobody may be
// there to type): past it, the call counts as a failure and the window goes on.
//
// Removing is never only pretended: a keychain that is there but failed (locked, refused) may
// still hold an older value that the next start would restore, so a removal still asks it, and
// fails when it cannot remove the entry.
class FallbackSecureStore final : public ISecureStore
{
public:
    static constexpr std::chrono::milliseconds defaultAnswerLimit{3000};

    FallbackSecureStore(std::shared_ptr<ISecureStore> primary, std::shared_ptr<ILogRepository> log,
                        std::chrono::milliseconds answerLimit = defaultAnswerLimit);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool usesFallback() const { return m_usesFallback; }

private:
    void switchToFallback(const std::exception &reason);
    bool primaryIsUnavailable(const std::exception &failure) const;

    std::shared_ptr<ISecureStore> m_primary;
    std::shared_ptr<ISecureStore> m_fallback;
    std::shared_ptr<ILogRepository> m_log;
    std::chrono::milliseconds m_answerLimit;
    bool m_usesFallback = false;
    bool m_primaryUnavailable = false; // there is no keychain at all: nothing can be stored there
};
