#include "support/full_backlog_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FullBacklogListener::FullBacklogListener()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);

    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // A backlog of 0 leaves room for one established connection that nobody accepts; once the
    // filler takes it, the kernel has nowhere to put the next handshake and ignores its SYN.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);

    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    m_ready = m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), size) == 0;
}

FullBacklogListener::~FullBacklogListener()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}
