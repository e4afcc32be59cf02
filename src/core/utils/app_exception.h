#pragma once

#include <QString>

#include <exception>

// Base of the client's own failures: a French or English message and a text form that the
// log and the error toasts show. The text form reads "Exception: <message>" unless a subclass
// says more about itself.
class AppException : public std::exception
{
public:
    explicit AppException(QString message);

    const QString &message() const { return m_message; }
    virtual QString toString() const;
    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_what;
};

// Text form of any failure: the client's own exceptions speak for themselves, others give what().
QString errorText(const std::exception &error);
