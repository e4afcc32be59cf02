/*
 * Tests three feedback pieces of the presentation layer: the logout confirmation dialog, the modal
 * loading dialog and the required-actions notifier. The confirmation test arms a single-shot timer
 * before awaiting the dialog task, so that its callback finds the modal message box, records the
 * title, text and button names, and then answers the box through the row's action. The
 * loading-dialog test checks that Escape, reject and close all leave the dialog shown, and that
 * only the controller's hide call removes it.
 */
#include "core/presentation/controllers/common_dialog_controller.h"
#include "core/presentation/controllers/loading_dialog_controller.h"
#include "core/presentation/providers/required_actions_notifier.h"
#include "core/presentation/widgets/loading_dialog.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

using DialogAnswer = std::function<void(QMessageBox &)>;
// Registers the answer callback type with the meta-type system so QTest can carry it in a data
// column.
Q_DECLARE_METATYPE(DialogAnswer)

class TestFeedbackControllers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void confirmationDialogAnswers_data()
    {
        QTest::addColumn<DialogAnswer>("answer");
        QTest::addColumn<bool>("confirmed");
        const auto click = [](const char *name) {
            // The object name is converted once and captured by value, so each row's callback owns
            // its own copy of the button name.
            return DialogAnswer([name = QString::fromLatin1(name)](QMessageBox &box) {
                box.findChild<QPushButton *>(name)->click();
            });
        };
        QTest::newRow("Me déconnecter") << click("logoutButton") << true;
        QTest::newRow("Annuler") << click("cancelButton") << false;
        QTest::newRow("Escape") << DialogAnswer([](QMessageBox &box) {
            QTest::keyClick(&box, Qt::Key_Escape);
        }) << false;
        // Only the logout button confirms; cancelling, pressing Escape and closing the window must
        // all count as a refusal.
        QTest::newRow("closed") << DialogAnswer([](QMessageBox &box) { box.close(); }) << false;
    }

    void confirmationDialogAnswers()
    {
        QFETCH(DialogAnswer, answer);
        QFETCH(bool, confirmed);
        QWidget screen;
        screen.show();
        QStringList seen;
        // The timer is set before the dialog is requested so that its callback runs while the task
        // is awaited; the 50 ms delay gives the box time to become the active modal widget.
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen << box->windowTitle() << box->text();
            // Accessible names are collected rather than button texts, and the checks below test
            // only that each name is present, not its order.
            for (const QPushButton *button : box->findChildren<QPushButton *>())
                seen << button->accessibleName();
            answer(*box);
        });
        const auto answered = awaitTask(CommonDialogController::showConfirmationDialog(&screen));
        QVERIFY(answered.succeeded());
        QCOMPARE(*answered.value, confirmed);
        // The first two entries must be the window title and then the body text, in that order.
        QCOMPARE(seen.mid(0, 2),
                 (QStringList{u"Déconnexion"_s, u"Êtes-vous sur de vouloir vous déconnecter ?"_s}));
        QVERIFY(seen.contains(u"Annuler"_s));
        QVERIFY(seen.contains(u"Me déconnecter"_s));
    }

    void loadingDialogIsModalAndClosesOnlyWhenHidden()
    {
        QWidget screen;
        screen.show();
        LoadingDialogController::showLoadingDialog(&screen, u"Copie en cours…"_s);
        // QPointer turns null once the dialog is deleted, which is how the test sees that hiding
        // removed it.
        QPointer<LoadingDialog> dialog = LoadingDialogController::topmostDialog(&screen);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QLabel *>(u"loadingText"_s)->text(), u"Copie en cours…"_s);
        QVERIFY(dialog->findChild<QWidget *>(u"progressRing"_s));

        // Escape, reject and close are each tried in turn, and none of them may close the dialog.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->reject();
        dialog->close();
        QVERIFY(dialog->isVisible());

        LoadingDialogController::hideLoadingDialog(&screen);
        // Polled, because the deletion may be deferred to the event loop.
        QTRY_VERIFY(dialog.isNull());
        LoadingDialogController::hideLoadingDialog(&screen); // nothing left: nothing happens
    }

    void requiredActionsAreNeverRequired()
    {
        RequiredActionsNotifier notifier;
        QSignalSpy changes(&notifier, &RequiredActionsNotifier::changed);
        QCOMPARE(notifier.state(), false);
        // check() must leave the state false and emit no changed signal.
        notifier.check();
        QCOMPARE(notifier.state(), false);
        QCOMPARE(changes.count(), 0);
    }
};

VELTARO_TEST_MAIN(TestFeedbackControllers)
#include "test_feedback_controllers.moc"
