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
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QString name;
        std::function<void()> reset;
    };
    std::vector<Entry> m_entries;
};
