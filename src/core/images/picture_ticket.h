#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <exception>
#include <memory>

// One caller's wait for what another coroutine produces (a download another caller started, a
// shared decode, a download slot). The waiting coroutine always resumes from the event loop,
// never inside the call that settled the ticket, so whoever settles or cancels it — a widget's
// destructor included — never runs the waiter's code in its own frame.
class PictureTicket final : public QObject
{
    Q_OBJECT
public:
    bool isSettled() const { return m_settled; }
    const QByteArray &bytes() const { return m_bytes; }
    const QImage &image() const { return m_image; }
    bool isGranted() const { return m_granted; }

    void settleWithBytes(const QByteArray &bytes);
    void settleWithImage(const QImage &image);
    void settleGranted(bool granted);
    void fail(std::exception_ptr failure);

    // Resumes once settled; throws the failure it was settled with.
    static QCoro::Task<> wait(std::shared_ptr<PictureTicket> ticket);

Q_SIGNALS:
    void settled();

private:
    void markSettled();

    bool m_settled = false;
    QByteArray m_bytes;
    QImage m_image;
    bool m_granted = false;
    std::exception_ptr m_failure;
};
