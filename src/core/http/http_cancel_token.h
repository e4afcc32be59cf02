#pragma once

#include <QObject>

// Cancels the requests it was given to. A cancelled request fails with HttpCancelled.
class HttpCancelToken final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
