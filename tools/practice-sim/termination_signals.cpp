/*
 * Connects SIGINT and SIGTERM to the event loop through a socket pair. The handler writes the
 * signal number as one byte into one end, and a QSocketNotifier on the other end wakes the loop.
 * onReadable then emits the number as received. The pair sits at file scope because the static
 * handler has no object to reach.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // When the pair cannot be created, neither the notifier nor the handlers are installed, and
    // both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::onPosixSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The notifier is disabled before its descriptor is closed below.
    if (m_notifier)
        m_notifier->setEnabled(false);
    struct sigaction action = {};
    // Default actions are restored before the pair is closed, so no handler writes to a closed
    // descriptor.
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::onPosixSignal(int signalNumber)
{
    // The signal number fits in one byte, and onReadable widens it back to an int.
    const char byte = static_cast<char>(signalNumber);
    // write is among the calls POSIX allows inside a signal handler. Its result is not used, since
    // the handler can do nothing more.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

void TerminationSignals::onReadable()
{
    char byte = 0;
    // One byte is read per activation, and bytes left over keep the end readable for the next one.
    if (::read(g_pipe[1], &byte, 1) == 1)
        Q_EMIT received(static_cast<int>(byte));
}
