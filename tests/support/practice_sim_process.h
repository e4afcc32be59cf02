#pragma once

#include "core/cloud/cloud_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The local practice simulator, started for one test on its own loopback address (127.0.0.x,
// port 32768) with a fresh data folder, and stopped with the object.
class PracticeSimProcess
{
public:
    enum class Seed
    {
        empty,
        sample
    };

    static inline const QString sampleUserId = QStringLiteral("cabinet-demo@veltaro.test");

    // `network` is the first three parts of the 127.x.y.0/24 network to take an address in.
    explicit PracticeSimProcess(Seed seed = Seed::empty, const QString &network = QStringLiteral("127.0.0"),
                                const QStringList &extraArguments = {});
    ~PracticeSimProcess();

    // False when the simulator could not be started (the reason is in errorText()).
    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &errorText() const { return m_error; }
    const QString &address() const { return m_address; }
    // The cloud stand-in on the same address: authentication, documents, storage, functions.
    QString cloudBaseUrl() const { return QStringLiteral("http://%1:%2").arg(m_address).arg(cloudPort); }
    static constexpr int cloudPort = 9099;
    static inline const QString sampleAccountPassword = QStringLiteral("veltaro-demo");
    static inline const QString apiKey = QStringLiteral("sim-api-key");
    // Every cloud setting of the client pointed at this simulator.
    CloudConfig cloudConfig() const;
    // GET on the simulator's cloud control routes; an empty object when it did not answer.
    QJsonObject cloudControl(const QString &routeWithQuery);
    // What the simulator wrote to its request log so far.
    QString requestLog();

    // Stops the simulator and starts it again on the same address with the same data, as a
    // server restart does. False when it did not come back.
    bool restart();
    // Ends the simulator, as a server switched off.
    void stop();

    // Scripts the next answers of the simulator (its /sim/fail and /sim/delay routes).
    bool control(const QString &route, const QJsonObject &body);

private:
    bool start(const QString &address, Seed seed, const QStringList &extraArguments);

    QTemporaryDir m_data;
    QProcess m_process;
    QString m_address;
    Seed m_seed;
    QStringList m_extraArguments;
    QString m_error;
    QByteArray m_log;
};
