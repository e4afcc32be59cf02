#pragma once

#include <QDateTime>
#include <QString>

// One of the gateway's own log files, with its whole text.
class LogFileEntity
{
public:
    LogFileEntity(QString fileName, QString content, QDateTime lastModified);

    const QString &fileName() const { return m_fileName; }
    const QString &content() const { return m_content; }
    // UTC when the gateway gave a zone, local otherwise.
    const QDateTime &lastModified() const { return m_lastModified; }

    // Field by field; the dates must also agree on their time spec, as their text forms do.
    bool operator==(const LogFileEntity &other) const;
    // "LogFileEntity(fileName: …, content: …, lastModified: …)"
    QString toString() const;

private:
    QString m_fileName;
    QString m_content;
    QDateTime m_lastModified;
};
