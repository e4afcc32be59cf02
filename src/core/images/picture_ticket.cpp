#include "core/images/picture_ticket.h"

#include <QCoroSignal>

void PictureTicket::settleWithBytes(const QByteArray &bytes)
{
    if (m_settled)
        return;
    m_bytes = bytes;
    markSettled();
}

void PictureTicket::settleWithImage(const QImage &image)
{
    if (m_settled)
        return;
    m_image = image;
    markSettled();
}

void PictureTicket::settleGranted(bool granted)
{
    if (m_settled)
        return;
    m_granted = granted;
    markSettled();
}

void PictureTicket::fail(std::exception_ptr failure)
{
    if (m_settled)
        return;
    m_failure = std::move(failure);
    markSettled();
}

void PictureTicket::markSettled()
{
    m_settled = true;
    // QCoro delivers a signal to its awaiter through a queued connection: the resumption waits
    // for the event loop.
    Q_EMIT settled();
}

QCoro::Task<> PictureTicket::wait(std::shared_ptr<PictureTicket> ticket)
{
    // The frame holds the ticket: the queued delivery needs it alive.
    if (!ticket->isSettled())
        co_await qCoro(ticket.get(), &PictureTicket::settled);
    if (ticket->m_failure)
        std::rethrow_exception(ticket->m_failure);
}
