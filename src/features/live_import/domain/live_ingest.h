#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The live ingest of the open patient: only photographs that show up on the gateway after it began
// go to that patient. It keeps what must never be imported for it: what the gateway held when it
// began, files of a type the client does not take, and files the practice server refused.
class LiveIngest
{
public:
    bool runsFor(const QString &patientId, const QString &userId) const;

    // Begins for this patient and user; the photographs present now are never imported.
    void restart(const QString &patientId, const QString &userId, const QStringList &presentPaths);
    // Ends it, so that the next patient (or this one opened again) starts afresh. The ignored
    // paths stay until that start replaces them.
    void reset();

    // Ignored or refused by the server.
    bool isIgnored(const QString &fullPath) const;
    void ignore(const QString &fullPath);
    void reject(const QString &fullPath);
    // The gateway dropped them, so a later photograph may take the same path; refused ones stay
    // refused for the whole live ingest.
    void forgetIgnored(const QStringList &fullPaths);

private:
    // Patient id and user id.
    std::optional<std::pair<QString, QString>> m_live;
    QSet<QString> m_ignored;
    QSet<QString> m_rejected;
};
