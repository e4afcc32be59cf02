#pragma once

#include "core/services/i_file_dialog_service.h"

#include <QStringList>

// The save dialog as a test answers it (a path, or nothing for a cancel), with what it was asked.
// The other pickers answer nothing.
class ScriptedSaveDialog final : public IFileDialogService
{
public:
    std::optional<QString> answer;
    QStringList titles;
    QStringList proposedNames;

    QCoro::Task<std::optional<QString>> saveFilePath(QString title, QString proposedFileName) override
    {
        titles.append(title);
        proposedNames.append(proposedFileName);
        const std::optional<QString> chosen = answer;
        co_return chosen;
    }
    QCoro::Task<std::optional<QString>> directoryPath(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QStringList>> openFilePaths(QString, QStringList) override
    {
        co_return std::nullopt;
    }
};
