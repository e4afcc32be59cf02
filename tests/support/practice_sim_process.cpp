/*
 * Runs the simulator as a child process. start() launches it on one address with the temporary
 * data folder, and records that address only once both its REST and cloud ready lines have
 * appeared on standard output. The constructor tries several addresses, restart() reuses the last
 * one, and stop() ends the process. Standard error piles up in m_log across all of these and is
 * read by requestLog(). control() and cloudControl() each send one blocking request to the running
 * instance.
 */
#include "support/practice_sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QThread>

namespace {

const QString readyPrefix = QStringLiteral("practice-sim: listening on http://");
const QString cloudReadyPrefix = QStringLiteral("practice-sim: cloud on http://");

// Waits for a reply within a bounded time, pumping the event loop.
bool finishes(QNetworkReply *reply)
{
    // Waits six seconds at most, pumping events in 50 ms slices so the reply's own signals can
    // run.
    const QDeadlineTimer deadline(6000);
    while (!reply->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return reply->isFinished();
}

} // namespace

PracticeSimProcess::PracticeSimProcess(Seed seed, const QString &network, const QStringList &extraArguments)
    : m_seed(seed)
    , m_extraArguments(extraArguments)
{
    // Tests run side by side: each tries a few addresses of its own until one is free.
    const quint32 first = 2 + QRandomGenerator::global()->bounded(200u);
    // The loop stops at the first address that starts. The step is added to the random starting
    // point, so from 100 the tries are 100, 107, 114 and so on up to 149.
    for (quint32 attempt = 0; attempt < 8 && !isRunning(); ++attempt)
        start(QStringLiteral("%1.%2").arg(network).arg(first + attempt * 7 % 250), seed, extraArguments);
}

PracticeSimProcess::~PracticeSimProcess()
{
    stop();
}

void PracticeSimProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // The process gets five seconds to end gracefully before it is killed.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    // Standard error is collected even when the process was not running, so the last output of a
    // crash is kept.
    m_log += m_process.readAllStandardError();
}

bool PracticeSimProcess::restart()
{
    // The address is saved here because it is cleared next, which leaves isRunning() false until
    // start() succeeds again.
    const QString address = m_address;
    stop();
    m_address.clear();
    // The port may take a moment to be free again.
    const QDeadlineTimer deadline(10000);
    // start() is retried every 200 ms for up to ten seconds, with the same seed and extra
    // arguments as before.
    while (!deadline.hasExpired() && !start(address, m_seed, m_extraArguments))
        QThread::msleep(200);
    return isRunning();
}

bool PracticeSimProcess::start(const QString &address, Seed seed, const QStringList &extraArguments)
{
    m_process.setProgram(QStringLiteral(VELTARO_PRACTICE_SIM_PATH));
    const QStringList arguments{QStringLiteral("--listen"),
                                address,
                                QStringLiteral("--data"),
                                m_data.path(),
                                QStringLiteral("--seed"),
                                seed == Seed::sample ? QStringLiteral("sample") : QStringLiteral("empty")};
    m_process.setArguments(arguments + extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    QByteArray output;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        // Output is gathered across reads because the two ready lines may arrive in separate
        // chunks.
        output += m_process.readAllStandardOutput();
        m_log += m_process.readAllStandardError();
        const QString text = QString::fromUtf8(output);
        // Both servers must be up; the REST ready line alone is not enough.
        if (text.contains(readyPrefix) && text.contains(cloudReadyPrefix)) {
            m_address = address;
            return true;
        }
        // If the process has already exited, the wait ends at once instead of running the full 15
        // s.
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    // On failure, everything printed so far is kept as errorText().
    m_error = QString::fromUtf8(output + m_log);
    m_process.kill();
    m_process.waitForFinished(2000);
    return false;
}

QString PracticeSimProcess::requestLog()
{
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}

bool PracticeSimProcess::control(const QString &route, const QJsonObject &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:32768%2").arg(m_address, route)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(5000);
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // An HTTP error status also counts as a failure, because Qt reports it as a reply error.
    const bool ok = finishes(reply) && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

QJsonObject PracticeSimProcess::cloudControl(const QString &routeWithQuery)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(cloudBaseUrl() + routeWithQuery));
    request.setTransferTimeout(5000);
    QNetworkReply *reply = network.get(request);
    const QJsonObject answer =
        finishes(reply) ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    reply->deleteLater();
    return answer;
}

CloudConfig PracticeSimProcess::cloudConfig() const
{
    CloudConfig config;
    config.project.apiKey = apiKey;
    config.project.projectId = QStringLiteral("veltaro-test");
    config.project.storageBucket = QStringLiteral("veltaro-sim.appspot.com");
    config.updateFeedBucket = config.project.storageBucket;
    // All cloud services share one base URL; only functions sit under /functions.
    const QUrl cloud(cloudBaseUrl());
    config.authBaseUrl = cloud;
    config.secureTokenBaseUrl = cloud;
    config.firestoreBaseUrl = cloud;
    config.storageBaseUrl = cloud;
    config.functionsBaseUrl = QUrl(cloudBaseUrl() + QStringLiteral("/functions"));
    return config;
}
