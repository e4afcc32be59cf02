#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Where the practice server is: its IPv4 address (or "demo" in demo mode) and the base address
// built from it. Not persisted; the search screen and demo mode set it.
class ApiServerConfig final : public QObject
{
    Q_OBJECT
public:
    static constexpr int port = 32768;

    using QObject::QObject;

    const std::optional<QString> &serverIp() const { return m_serverIp; }
    // "http://<ip>:32768", empty while no address is known.
    const QString &baseUrl() const { return m_baseUrl; }

    void setServerIp(const QString &ip);
    void clearServerIp();
    // Throws ServerConfigurationException while no address is known.
    QString getBaseUrl() const;

    static QString baseUrlFor(const QString &ip);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_serverIp;
    QString m_baseUrl;
};
