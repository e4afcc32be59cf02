#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

// Ends a program a test started: killed, and waited for so that the server has dropped its windows
// before the next one comes or the server goes.
struct StopProcess
{
    void operator()(QProcess *process) const
    {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
};

// A window program running for a test, until this handle goes.
using WindowProgram = std::unique_ptr<QProcess, StopProcess>;

// An Xvfb of the test's own on a display number the server picks free itself, reachable only
// through its local socket, stopped when this object goes.
class PrivateXvfb
{
public:
    explicit PrivateXvfb(const QString &screen = QStringLiteral("1280x1024x24"))
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        m_server.setProgram(program);
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               screen});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        if (!m_server.waitForStarted(5000))
            return;
        // The display number arrives on the given descriptor once the server accepts clients.
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = u':' + QString::fromLatin1(number.trimmed());
    }

    ~PrivateXvfb()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    PrivateXvfb(const PrivateXvfb &) = delete;
    PrivateXvfb &operator=(const PrivateXvfb &) = delete;

    // ":N", or empty when Xvfb is missing or did not start.
    QString display() const { return m_display; }

    // The environment of a client of this server.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        return environment;
    }

    // Starts a window program of the tests (or a copy of it) with the windows its arguments
    // describe; nothing unless it said "ready", which it does once the server has mapped them all.
    WindowProgram startWindowProgram(const QString &program, const QStringList &windows) const
    {
        WindowProgram process(new QProcess);
        process->setProcessEnvironment(clientEnvironment());
        process->start(program, windows);
        while (!process->canReadLine() && process->waitForReadyRead(10000)) {
        }
        if (process->readLine().trimmed() != "ready")
            return nullptr;
        return process;
    }

private:
    QProcess m_server;
    QString m_display;
};
