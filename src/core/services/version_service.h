#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

// The installed client's version, "<version>+<build number>", and its release channel.
class VersionService
{
public:
    VersionService(QString version, QString buildNumber, QString channel);

    // Reads the version of the installed package.
    static QCoro::Task<std::shared_ptr<VersionService>> create();

    const QString &version() const { return m_version; }
    const QString &buildNumber() const { return m_buildNumber; }
    const QString &channel() const { return m_channel; }
    QString versionText() const { return m_version + QLatin1Char('+') + m_buildNumber; }

private:
    QString m_version;
    QString m_buildNumber;
    QString m_channel;
};
