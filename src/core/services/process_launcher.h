#pragma once

#include "core/services/i_process_launcher.h"

// Starts helper programs with QProcess. The program is given as a path, never looked up in the
// working folder.
class ProcessLauncher final : public IProcessLauncher
{
public:
    void startDetached(const QString &program, const QStringList &arguments) override;
    QCoro::Task<int> run(const QString &program, const QStringList &arguments) override;
};
