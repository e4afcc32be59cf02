#pragma once

#include "core/services/i_secure_store.h"

#include <QHash>

// A credential store that forgets everything with the process: for tests, and for a workstation
// without a platform keychain.
class InMemorySecureStore final : public ISecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // What the store holds now, without awaiting (tests look inside).
    bool contains(const QString &key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
};
