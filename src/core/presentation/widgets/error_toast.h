#pragma once

#include <QFrame>
#include <QString>

#include <optional>

// A filled red toast: an optional bold message line above the detail in small white text.
// Clicking the text (or pressing Enter or Space on it) copies it to the clipboard; clicking the
// toast does not close it.
class ErrorToast final : public QFrame
{
    Q_OBJECT
public:
    ErrorToast(const QString &detail, const std::optional<QString> &message, QWidget *parent = nullptr);

    // The detail alone, or the message, a line break and the detail; trimmed.
    const QString &copyText() const { return m_copyText; }
    QWidget *textArea() const { return m_textArea; }

    void copyToClipboard();

Q_SIGNALS:
    void copied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_copyText;
    QWidget *m_textArea;
};
