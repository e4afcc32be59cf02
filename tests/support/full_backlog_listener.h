#pragma once

#include <QtGlobal>

// A loopback port whose accept queue is full and never drained: Linux drops every further SYN,
// so a client's connection attempt stays pending until the client gives up. This is how a test
// gets a connect time-out without a packet leaving the machine.
class FullBacklogListener
{
public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener &) = delete;
    FullBacklogListener &operator=(const FullBacklogListener &) = delete;

    // False when the socket calls failed; the port is then of no use.
    bool isReady() const { return m_ready; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
    bool m_ready = false;
};
