/*
 * Builds save, folder and multi-file pickers and awaits them without blocking. Each helper makes a
 * heap dialog whose parent is the active window. chosenPaths opens it, reads the selection only if
 * the dialog still exists and was accepted, then schedules its deletion. The single-path pickers
 * take the first entry of that list.
 */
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
    // The active window may be null, giving a top-level dialog; deletion is handled in chosenPaths
    // either way.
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

QFileDialog *newOpenFilesDialog(const QString &title, const QStringList &extensions)
{
    QFileDialog *dialog = newDialog(title);
    dialog->setObjectName(QStringLiteral("openFilesDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    for (const QString &extension : extensions) {
        // Case matters on Linux file systems: cameras write "IMG_0001.JPG".
        patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
    }
    // For {"jpg", "png"} the filter reads "Images (*.jpg *.JPG *.png *.PNG)".
    dialog->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        dialog->setDirectory(pictures);
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QString>> FileDialogService::saveFilePath(QString title, QString proposedFileName)
{
    return firstChosenPath(newSaveDialog(title, proposedFileName));
}

QCoro::Task<std::optional<QString>> FileDialogService::directoryPath(QString title)
{
    return firstChosenPath(newDirectoryDialog(title));
}

QCoro::Task<std::optional<QStringList>> FileDialogService::openFilePaths(QString title,
                                                                         QStringList extensions)
{
    return chosenPaths(newOpenFilesDialog(title, extensions));
}

QCoro::Task<std::optional<QString>> FileDialogService::firstChosenPath(QFileDialog *dialog)
{
    const std::optional<QStringList> paths = co_await chosenPaths(dialog);
    // constFirst is reached only with a list that chosenPaths has already checked to be non-empty.
    co_return paths ? std::optional(paths->constFirst()) : std::nullopt;
}

QCoro::Task<std::optional<QStringList>> FileDialogService::chosenPaths(QFileDialog *dialog)
{
    // The QPointer becomes null if the dialog is destroyed while awaited, for example together
    // with its parent window, so no dangling pointer is touched afterwards.
    const QPointer<QFileDialog> guard(dialog);
    const int result = co_await DialogAwaiter::open(dialog);
    std::optional<QStringList> paths;
    // An accepted result whose dialog is already gone, or whose selection is empty, gives no
    // value.
    if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        paths = guard->selectedFiles();
    // Every dialog made here is freed on every outcome; one already destroyed needs nothing more.
    if (guard)
        guard->deleteLater();
    co_return paths;
}
