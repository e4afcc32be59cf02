#pragma once

#include <QCoroTask>
#include <QWidget>

class MatchPatientFromCaptureOcrResult;
class ProgressRing;
class QStackedLayout;
class QToolButton;

// "Passerelle pour patient": reads the patient's name in the other program's window and opens
// that patient, or offers to create it. While a lookup runs the button turns into a small ring
// and refuses a second press.
class CaptureLookupButton final : public QWidget
{
    Q_OBJECT
public:
    explicit CaptureLookupButton(QWidget *parent = nullptr);

    QToolButton *button() const { return m_button; }
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // Emitted when a lookup is over, whatever its outcome (for tests and the bar).
    void lookupFinished();

private:
    QCoro::Task<> lookup();
    QCoro::Task<> openOrOfferToCreate(MatchPatientFromCaptureOcrResult result);
    void setRunning(bool running);

    QToolButton *m_button;
    ProgressRing *m_ring;
    QStackedLayout *m_stack;
    bool m_running = false;
};
