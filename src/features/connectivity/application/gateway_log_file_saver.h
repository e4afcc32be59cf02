#pragma once

#include "features/gateway/domain/entities/log_file_entity.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class IProcessLauncher;

// Writes the gateway's log files where the user can read them and opens them in the text viewer.
// Their names come from the gateway: only a safe base name is kept, always ending in ".log" or
// ".txt", in a folder of this process's own under the temporary folder, so that a name like
// "../../evil.exe" can neither leave that folder nor be opened as a program.
class GatewayLogFileSaver
{
public:
    GatewayLogFileSaver(std::shared_ptr<IProcessLauncher> launcher, QString textViewer);

    static QString safeName(const QString &fileName);

    // Writes the file (off the window's thread) and gives its path; throws when it cannot.
    QCoro::Task<QString> save(LogFileEntity file);
    // Shows a written file in the text viewer; throws with the opener's message when it cannot.
    void open(const QString &path) const;

    QString folder() const { return m_folder.path(); }

private:
    std::shared_ptr<IProcessLauncher> m_launcher;
    QString m_textViewer;
    QTemporaryDir m_folder;
};
