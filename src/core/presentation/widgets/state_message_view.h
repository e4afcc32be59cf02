#pragma once

#include <QWidget>

#include <exception>
#include <functional>

class QLabel;
class QPushButton;

// The centred view of a list that has nothing to show yet: loading (a turning ring above a
// text), failed (an error sign, the error's text that can be selected, "Réessayer") or empty
// (a sign and a text).
class StateMessageView final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind
    {
        loading,
        error,
        empty
    };

    StateMessageView(Kind kind, const QString &text, QWidget *parent = nullptr);

    // Error views: the text shown for `error`.
    void setError(const std::exception_ptr &error);
    QString text() const;

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_text;
};
