#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Starts the platform's helper programs (file manager, text editor, ping) as child processes.
class IProcessLauncher
{
public:
    virtual ~IProcessLauncher() = default;

    // Starts the program and leaves it running; throws AppException when it cannot start.
    virtual void startDetached(const QString &program, const QStringList &arguments) = 0;
    // Runs the program to its end and gives its exit code; throws AppException when it cannot
    // start or crashes.
    virtual QCoro::Task<int> run(const QString &program, const QStringList &arguments) = 0;
};
