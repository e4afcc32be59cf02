#pragma once

#include <QString>

#include <memory>
#include <optional>

class ILogRepository;

// The user id written in "_forced_user_id.txt" in the working directory (whole content, not
// trimmed), which replaces the sign-in. Honoured only when the deployment allows it; its first
// use is logged, without the id.
class GetForcedUserIdUseCase
{
public:
    static inline const QString fileName = QStringLiteral("_forced_user_id.txt");

    // `filePath` empty: `fileName` in the current working directory at each call.
    GetForcedUserIdUseCase(bool allowed, std::shared_ptr<ILogRepository> log, QString filePath = {});

    // None when not allowed, or when the file is missing or cannot be read.
    std::optional<QString> getForcedUserId() const;

private:
    bool m_allowed;
    std::shared_ptr<ILogRepository> m_log;
    QString m_filePath;
    mutable bool m_useLogged = false;
};
