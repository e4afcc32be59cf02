#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal delivered on the event loop, where quitting is safe;
// a POSIX signal handler itself may only write to a pipe.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    static void onPosixSignal(int signalNumber);
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
};
