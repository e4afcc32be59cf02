#pragma once

#include "core/services/i_file_dialog_service.h"

class QFileDialog;

// The pickers of the platform (native where Qt has them), modal over the active window.
class FileDialogService final : public IFileDialogService
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString title, QString proposedFileName) override;
    QCoro::Task<std::optional<QString>> directoryPath(QString title) override;

private:
    // The first selected path once the dialog is accepted; nothing when rejected or destroyed
    // with its window.
    static QCoro::Task<std::optional<QString>> chosenPath(QFileDialog *dialog);
};
