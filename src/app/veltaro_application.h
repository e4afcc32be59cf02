#pragma once

#include <QApplication>

// The application object of the client. A failure that escapes an event handler is reported
// instead of ending the process: "Unhandled Qt error" for the widgets' own events, "Dispatcher
// error" for queued calls and timers.
class VeltaroApplication final : public QApplication
{
    Q_OBJECT
public:
    VeltaroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The name and identity every per-user folder and setting of the client is filed under.
    static void applyIdentity();
};
