#pragma once

#include <QObject>

// Whether an action is required from the user, for the bottom information bar. Nothing can be
// required on this platform: the state is false from the start and every check leaves it false.
class RequiredActionsNotifier final : public QObject
{
    Q_OBJECT
public:
    explicit RequiredActionsNotifier(QObject *parent = nullptr);

    bool state() const { return m_state; }
    void check();

Q_SIGNALS:
    void changed();

private:
    void setState(bool required);

    bool m_state = false;
};
