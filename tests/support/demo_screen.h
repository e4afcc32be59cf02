#pragma once

#include "core/presentation/routes/navigator.h"

#include <QDeadlineTimer>
#include <QTest>

#include <memory>

class StateScope;

// The screens of a demo session in a 1280 × 720 navigator, for widget tests: the registry filled
// with the loopback deployment, the demo entered (its sample data, no network), French dates,
// toasts shown over the navigator.
class DemoScreen
{
public:
    // False when the registry or the demo could not be set up.
    bool start();
    void stop();

    Navigator *navigator() const { return m_navigator.get(); }
    // The texts of the toasts on show, titles and details.
    QStringList toastTexts() const;
    StateScope &scope() const { return *m_scope; }

    // Saves the window when VELTARO_SCREENSHOTS names a folder, after the page's fade-in.
    static void screenshot(QWidget *widget, const QString &name);

    // Runs the event loop until the condition holds, ten seconds at most.
    template <typename Condition> static bool waitFor(Condition condition)
    {
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QTest::qWait(10);
        return condition();
    }

private:
    std::unique_ptr<Navigator> m_navigator;
    StateScope *m_scope = nullptr;
};
