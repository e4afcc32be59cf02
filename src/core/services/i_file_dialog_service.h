#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The operating system's file and folder pickers. Both wait without blocking the event loop and
// answer nothing when the user cancels.
class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;

    // The path the user chose to save to, starting from `proposedFileName`. The dialog itself
    // asks before replacing an existing file.
    virtual QCoro::Task<std::optional<QString>> saveFilePath(QString title, QString proposedFileName) = 0;
    // An existing folder the user chose.
    virtual QCoro::Task<std::optional<QString>> directoryPath(QString title) = 0;
    // Existing files the user chose, several at once, offered by these extensions ("jpg"); nothing
    // when cancelled or none was chosen.
    virtual QCoro::Task<std::optional<QStringList>> openFilePaths(QString title, QStringList extensions) = 0;
};
