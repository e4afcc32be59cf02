#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;

// A flat toast on white with a light blue border: the leading icon or picture, the bold title,
// an optional sub-message at 70 % opacity, and a compact text button when a label is given.
class InformationToast final : public QFrame
{
    Q_OBJECT
public:
    // An empty subMessage shows no second line; an empty actionLabel shows no button. The
    // toast takes `leading` as its child.
    InformationToast(const QString &title, const QString &subMessage, QWidget *leading,
                     const QString &actionLabel, std::function<void()> onActionPressed,
                     QWidget *parent = nullptr);

    QWidget *leading() const { return m_leading; }
    // Null when the toast has no button.
    QPushButton *actionButton() const { return m_actionButton; }

    // For a toast without time limit: a close button "Fermer", and the action button closes it too.
    void makeDismissible();

private:
    QWidget *m_leading;
    QPushButton *m_actionButton = nullptr;
    QHBoxLayout *m_row = nullptr;
};
