#pragma once

#include "gateway_log_file.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The log files the gateway keeps: the current one, which grows with what happens on the device,
// two rotated ones from the days before and, on demand, one whose name climbs out of any folder
// ("../../evil.exe", plain harmless text) so that a client's care with names it saves can be
// tested. While that one is there it is also the latest, so that both ways a client fetches logs
// meet it.
class GatewayLogFiles
{
public:
    static inline const QString currentFileName = QStringLiteral("gateway.log");
    static inline const QString evilFileName = QStringLiteral("../../evil.exe");

    GatewayLogFiles(const QDateTime &startedAt, bool evilLogPresent);

    // One line of the current log, stamped now. `level` is "INFO", "WARN" or "ERROR"; `source` the
    // part of the device that speaks.
    void append(const QString &level, const QString &source, const QString &text);

    // The current log first, then the rotated ones newest first, then the unsafe one.
    QList<GatewayLogFile> all() const;
    GatewayLogFile latest() const;

    bool evilLogPresent() const { return m_evilLogPresent; }
    void setEvilLogPresent(bool present);
    // Back to the presence of the unsafe log given at start; the lines written stay, as on a
    // device whose settings are reset.
    void resetEvilLog() { setEvilLogPresent(m_initialEvilLogPresent); }

private:
    GatewayLogFile current() const;
    GatewayLogFile evil() const;

    QList<GatewayLogFile> m_rotated;
    QString m_currentContent;
    QDateTime m_currentModified;
    const bool m_initialEvilLogPresent;
    bool m_evilLogPresent;
};
