#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class BusyButton;

// A dialog whose confirming button runs an awaited action, such as a call to the server. While
// it runs the button turns, the other controls are disabled and neither "Annuler", Escape nor the
// window's close button closes the dialog; then the dialog closes when the action succeeded, or
// stays open for the user to read why and try again.
class ActionDialog : public QDialog
{
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    void reject() override;

protected:
    explicit ActionDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void closeEvent(QCloseEvent *event) override;
    // Ignored while an action runs. `failed` runs when the action threw and the dialog is still
    // there; the failure itself is logged where it happened.
    void runAction(BusyButton *button, QList<QWidget *> controls, Action action,
                   std::function<void()> failed);

private:
    void setBusy(BusyButton *button, const QList<QWidget *> &controls, bool busy);
    static QCoro::Task<> run(QPointer<ActionDialog> self, QPointer<BusyButton> button,
                             QList<QWidget *> controls, Action action, std::function<void()> failed);

    bool m_busy = false;
};
