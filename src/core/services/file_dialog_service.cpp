#include "core/services/file_dialog_service.h"

#include "core/presentation/helpers/dialog_awaiter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {

QFileDialog *newDialog(const QString &title)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAccessibleName(title);
    return dialog;
}

QFileDialog *newSaveDialog(const QString &title, const QString &proposedFileName)
{
    QFileDialog *dialog = newDialog(title);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Pictures land with the user's other downloads unless they choose otherwise.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty())
        dialog->setDirectory(downloads);
    // A name typed without extension still gets the picture's own.
    dialog->setDefaultSuffix(QFileInfo(proposedFileName).suffix());
    dialog->selectFile(proposedFileName);
    return dialog;
}

QFileDialog *newDirectoryDialog(const QString &title)
{
    QFileDialog *dialog = newDialog(title);
    dialog->setObjectName(QStringLiteral("directoryDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QString>> FileDialogService::saveFilePath(QString title, QString proposedFileName)
{
    return chosenPath(newSaveDialog(title, proposedFileName));
}

QCoro::Task<std::optional<QString>> FileDialogService::directoryPath(QString title)
{
    return chosenPath(newDirectoryDialog(title));
}

QCoro::Task<std::optional<QString>> FileDialogService::chosenPath(QFileDialog *dialog)
{
    const QPointer<QFileDialog> guard(dialog);
    const int result = co_await DialogAwaiter::open(dialog);
    std::optional<QString> path;
    if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        path = guard->selectedFiles().constFirst();
    if (guard)
        guard->deleteLater();
    co_return path;
}
