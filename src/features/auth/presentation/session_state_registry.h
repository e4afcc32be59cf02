#pragma once

#include <QString>

#include <functional>
#include <vector>

// The session-bound state holders (patient list, media list, selections…) register here how to
// start empty again; the session reset runs every registered reset. Empty until those holders
// exist.
class SessionStateRegistry
{
public:
    void add(QString name, std::function<void()> reset);
    void resetAll() const;

    // What must stop before the session's screens go (the real-time channel): run first, before
    // any page leaves, so that no event of the ending session reaches them.
    void addCloser(QString name, std::function<void()> close);
    void closeAll() const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QString name;
        std::function<void()> reset;
    };
    std::vector<Entry> m_entries;
    std::vector<Entry> m_closers;
};
