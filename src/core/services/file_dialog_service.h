#pragma once

#include "core/services/i_file_dialog_service.h"

class QFileDialog;

// The pickers of the platform (native where Qt has them), modal over the active window.
class FileDialogService final : public IFileDialogService
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString title, QString proposedFileName) override;
    QCoro::Task<std::optional<QString>> directoryPath(QString title) override;
    QCoro::Task<std::optional<QStringList>> openFilePaths(QString title, QStringList extensions) override;

private:
    // The selected paths once the dialog is accepted; nothing when rejected or destroyed with its
    // window.
    static QCoro::Task<std::optional<QStringList>> chosenPaths(QFileDialog *dialog);
    static QCoro::Task<std::optional<QString>> firstChosenPath(QFileDialog *dialog);
};
