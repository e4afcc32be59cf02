#pragma once

#include "core/state/state_provider.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>

// The root state scope: the state holders that screens and services share, each built by its
// provider at the first read and kept until the process ends or, for the session's holders,
// until the session is discarded at logout (auto-disposed ones only while they are watched). Operations that
// read or change shared state take the scope as an argument.
class StateScope final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    template <typename T> std::shared_ptr<T> read(const StateProvider<T> &provider, const QString &key = {})
    {
        const Key id{provider.name, key};
        if (std::shared_ptr<T> existing = peek(provider, key))
            return existing;
        std::shared_ptr<T> holder = provider.create(key);
        m_holders[id] = provider.autoDispose ? Entry{nullptr, holder, provider.sessionBound}
                                             : Entry{holder, holder, provider.sessionBound};
        return holder;
    }

    // The holder when it exists; never builds one.
    template <typename T>
    std::shared_ptr<T> peek(const StateProvider<T> &provider, const QString &key = {}) const
    {
        const auto found = m_holders.find(Key{provider.name, key});
        return found == m_holders.end() ? nullptr : std::static_pointer_cast<T>(found->second.watched.lock());
    }

    // Drops one holder; the next read builds a new one.
    template <typename T> void invalidate(const StateProvider<T> &provider, const QString &key = {})
    {
        m_holders.erase(Key{provider.name, key});
    }

    // Drops every session-bound holder (logout). Holders still referenced elsewhere live on but
    // are no longer shared.
    void discardSession();

    std::size_t size() const { return m_holders.size(); }

Q_SIGNALS:
    void sessionDiscarded();

private:
    using Key = std::pair<QString, QString>;
    struct Entry
    {
        std::shared_ptr<void> holder; // null for an auto-disposed holder: its readers keep it
        std::weak_ptr<void> watched;
        bool sessionBound = true;
    };
    std::map<Key, Entry> m_holders;
};
