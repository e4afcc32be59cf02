/*
 * Drives the file dialog service against Qt's own widget dialogs. Each test starts a service task
 * and finds the dialog it opened among the top-level widgets. It checks how the dialog was set up,
 * answers it by accepting, rejecting or deleting it, then waits for the task and checks the path
 * or the empty answer. The dialog must already be shown when the service call returns, because the
 * lookup runs right after the call with no waiting.
 */
#include "core/services/file_dialog_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Returns the first visible QFileDialog among the top-level widgets, or null when none is shown.
// The tests use the null result to tell that a dialog has closed.
QFileDialog *openFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The platform's pickers, here Qt's own offscreen: what they are asked and what they answer.
class TestFileDialogService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs saveFilePath twice: once answering with a chosen file, once cancelling.
    void saveFilePath_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void saveFilePath()
    {
        QFETCH(bool, accept);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"copie du patient.jpg"_s);
        FileDialogService service;

        // The task is kept rather than awaited, so the dialog stays open to be inspected and
        // answered.
        auto task = service.saveFilePath(u"Télécharger l'image raw"_s, u"IMG_0012.jpg"_s);
        QFileDialog *dialog = openFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Télécharger l'image raw"_s);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->isModal());
        // The suggested name shows up as the preselected file, so only its file name is compared,
        // whatever folder the dialog opens in.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"IMG_0012.jpg"_s);
        if (accept) {
            // The selection replaces the suggested name, so accepting must return the temporary
            // path rather than IMG_0012.jpg.
            dialog->selectFile(target);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        } else {
            dialog->reject();
        }
        const auto outcome = awaitTask(std::move(task));

        QVERIFY(outcome.succeeded());
        // Accepting yields the chosen path; cancelling still counts as success but yields an empty
        // optional.
        QCOMPARE(*outcome.value, accept ? std::optional(target) : std::nullopt);
        // Polls because the dialog may only be hidden or deleted once the event loop has run.
        QTRY_VERIFY(!openFileDialog());
    }

    void directoryPath()
    {
        QTemporaryDir folder;
        FileDialogService service;
        auto task = service.directoryPath(u"Sélectionner le dossier de destination"_s);
        QFileDialog *dialog = openFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Sélectionner le dossier de destination"_s);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        // The folder set here is what accepting must return, as compared below.
        dialog->setDirectory(folder.path());
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        const auto outcome = awaitTask(std::move(task));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, std::optional<QString>(folder.path()));
    }

    // A dialog that goes away with its window answers "nothing" instead of leaving the caller waiting.
    void dialogDestroyedUnanswered()
    {
        FileDialogService service;
        auto task = service.directoryPath(u"Sélectionner le dossier de destination"_s);
        QFileDialog *dialog = openFileDialog();
        QVERIFY(dialog);
        delete dialog;
        // The five-second bound keeps the test from hanging if deleting the dialog never completes
        // the task.
        const auto outcome = awaitTask(std::move(task), std::chrono::seconds(5));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, std::optional<QString>());
    }
};

VELTARO_TEST_MAIN(TestFileDialogService)
#include "test_file_dialog_service.moc"
