/*
 * Exercises DeleteMediaDialog through its texts, its thumbnail square, cancelling, Escape, and a
 * deletion that fails and then succeeds on retry. HeldDeletion supplies the dialog's deletion
 * callback: each call counts itself and starts run, a coroutine that polls a shared outcome every
 * 10 ms until the test sets it to succeed or fail. Because outcome and calls are shared pointers
 * captured by the lambda, even a const HeldDeletion lets the test observe and steer every deletion
 * the dialog starts. Tests that click wait first for the dialog to be exposed on screen.
 */
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/app_exception.h"
#include "features/media/presentation/widgets/delete_media_dialog.h"
#include "support/isolated_user_folders.h"

#include <QCoroTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Thrown from inside run, so a failure reaches the dialog as an exception out of the awaited
// deletion task.
[[noreturn]] void failDeletion()
{
    throw AppException(QStringLiteral("server unreachable"));
}

// A deletion that runs until the test lets it end, with success or failure.
struct HeldDeletion
{
    // running is both the starting state and the state run restores after each outcome, so one
    // HeldDeletion can hold several deletions in turn.
    enum class Outcome
    {
        running,
        succeed,
        fail
    };
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>(Outcome::running);
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    // Takes the outcome by shared_ptr, so the suspended coroutine keeps it alive even when the
    // HeldDeletion that made it was a temporary, as in texts and escapeCancelsWhenIdle.
    static QCoro::Task<> run(std::shared_ptr<Outcome> outcome)
    {
        // Bounded: gives up after ten seconds as a failure.
        for (int round = 0; round < 1000 && *outcome == Outcome::running; ++round)
            co_await QCoro::sleepFor(10ms);
        // Anything but succeed counts as a failure, including an outcome still running once the
        // rounds run out.
        const bool failed = *outcome != Outcome::succeed;
        *outcome = Outcome::running;
        if (failed)
            failDeletion();
    }

    // The returned Deletion increments calls before starting a fresh run, so calls tells how many
    // times the dialog tried to delete.
    DeleteMediaDialog::Deletion function() const
    {
        return [outcome = outcome, calls = calls] {
            ++*calls;
            return run(outcome);
        };
    }
};

// Tries the bundled resource, then the same file from the source tree, then a plain 300×200
// coloured pixmap, and crops the result to a centred thumbnailSide square.
QLabel *jpegThumbnail()
{
    auto *label = new QLabel;
    QPixmap picture(u":/assets/demo/claire_v1_02.jpg"_s);
    if (picture.isNull()) // the same picture in the source tree
        picture = QPixmap(QFINDTESTDATA("../../../../../assets/demo/claire_v1_02.jpg"));
    if (picture.isNull()) {
        picture = QPixmap(300, 200);
        picture.fill(QColor(0x8a, 0x5a, 0x5a));
    }
    const int side = DeleteMediaDialog::thumbnailSide;
    // Expanding makes the short side fill the square: with a side of 150, a 300×200 picture scales
    // to 225×150, and the copy starts at x (225 − 150) / 2 = 37, y 0, keeping the middle 150×150.
    const QPixmap covered =
        picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    label->setPixmap(covered.copy((covered.width() - side) / 2, (covered.height() - side) / 2, side, side));
    label->setAccessibleName(u"Miniature"_s);
    return label;
}

} // namespace

class TestDeleteMediaDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts()
    {
        // A temporary HeldDeletion is enough: the lambda keeps its own copies of the shared
        // pointers.
        DeleteMediaDialog dialog(nullptr, HeldDeletion().function());
        QCOMPARE(dialog.windowTitle(), u"Suppression"_s);
        QVERIFY(dialog.findChild<QLabel *>(u"deleteQuestion"_s));
        QCOMPARE(dialog.findChild<QLabel *>(u"deleteQuestion"_s)->text(),
                 u"Êtes-vous sûr de vouloir supprimer cette image ?"_s);
        QCOMPARE(dialog.cancelButton()->text(), u"Annuler"_s);
        QCOMPARE(dialog.deleteButton()->text(), u"Supprimer"_s);
        QCOMPARE(dialog.deleteButton()->accessibleName(), u"Supprimer"_s);
        QVERIFY(!dialog.errorLabel()->isVisibleTo(&dialog));
        // No picture: the grey square of the same size.
        QCOMPARE(dialog.thumbnail()->objectName(), u"thumbnailPlaceholder"_s);
        QCOMPARE(dialog.thumbnail()->size(), QSize(150, 150));
    }

    void givenThumbnailIsShownInTheSquare()
    {
        QLabel *thumbnail = jpegThumbnail();
        DeleteMediaDialog dialog(thumbnail, HeldDeletion().function());
        QCOMPARE(dialog.thumbnail(), thumbnail);
        // The dialog takes ownership of the given label by reparenting it and resizes it to the
        // 150 square.
        QCOMPARE(thumbnail->parentWidget(), &dialog);
        QCOMPARE(thumbnail->size(), QSize(150, 150));
        // Rounded: the very corner is cut off, the centre is not.
        QVERIFY(!thumbnail->mask().contains(QPoint(0, 0)));
        QVERIFY(thumbnail->mask().contains(QPoint(75, 75)));
    }

    void cancelAnswersFalseWithoutDeleting()
    {
        const HeldDeletion deletion;
        DeleteMediaDialog dialog(nullptr, deletion.function());
        dialog.open();
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        // Annuler rejects, and the deletion callback is never invoked, so calls stays at 0.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(*deletion.calls, 0);
    }

    // Busy: nothing closes it; a failure leaves it open with the message, a retry can succeed.
    void busyThenFailureThenSuccess()
    {
        const HeldDeletion deletion;
        DeleteMediaDialog dialog(nullptr, deletion.function());
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        // The callback runs during the click itself, so calls is already 1; run then sits in its
        // polling loop and keeps the dialog busy.
        QCOMPARE(*deletion.calls, 1);
        QVERIFY(dialog.isBusy());
        QVERIFY(!dialog.cancelButton()->isEnabled());
        QVERIFY(!dialog.deleteButton()->isEnabled());
        QVERIFY(dialog.deleteButton()->text().isEmpty());
        auto *ring = dialog.deleteButton()->findChild<ProgressRing *>();
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        // Escape, close and reject are all tried while busy, and the dialog must stay visible
        // through each.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        dialog.reject();
        QVERIFY(dialog.isVisible());

        *deletion.outcome = HeldDeletion::Outcome::fail;
        // Once fail is set, the next poll, within 10 ms, ends run by throwing; QTRY waits for the
        // dialog to leave its busy state.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 5000);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.errorLabel()->isVisible());
        QCOMPARE(dialog.errorLabel()->text(), u"Une erreur est survenue lors de la suppression de l'image"_s);
        // QTRY because the error label's geometry settles only after a layout pass; it must then
        // sit below the thumbnail.
        QTRY_VERIFY(dialog.errorLabel()->geometry().top() >= dialog.thumbnail()->geometry().bottom());
        QVERIFY(dialog.cancelButton()->isEnabled());
        QVERIFY(dialog.deleteButton()->isEnabled());
        QCOMPARE(dialog.deleteButton()->text(), u"Supprimer"_s);
        QVERIFY(!ring->isVisible());

        // The retry reuses the same HeldDeletion: run reset the outcome to running, so this second
        // call is held until succeed is set.
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        QCOMPARE(*deletion.calls, 2);
        QVERIFY(dialog.isBusy());
        QVERIFY(!dialog.errorLabel()->isVisible());
        *deletion.outcome = HeldDeletion::Outcome::succeed;
        // A successful deletion accepts the dialog and hides it.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void escapeCancelsWhenIdle()
    {
        DeleteMediaDialog dialog(nullptr, HeldDeletion().function());
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // When nothing is running, Escape acts like Annuler and rejects.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // VELTARO_DELETE_DIALOG_SCREENSHOTS=<folder> writes the normal and the failure state.
    void screenshots()
    {
        // Opt-in: without the variable the test is skipped, so ordinary runs write no files.
        const QString folder = qEnvironmentVariable("VELTARO_DELETE_DIALOG_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set VELTARO_DELETE_DIALOG_SCREENSHOTS to a folder to write the screenshots");
        QDir().mkpath(folder);
        // The app theme is applied so the screenshots match the look of the running application.
        AppThemeData::apply(*qApp);
        const HeldDeletion deletion;
        DeleteMediaDialog dialog(jpegThumbnail(), deletion.function());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(folder + u"/delete_media_dialog.png"_s));
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        // A short wait so the busy state, with its ring, is painted before the grab.
        QTest::qWait(150);
        QVERIFY(dialog.grab().save(folder + u"/delete_media_dialog_busy.png"_s));
        *deletion.outcome = HeldDeletion::Outcome::fail;
        QTRY_VERIFY_WITH_TIMEOUT(dialog.errorLabel()->isVisible(), 5000);
        QVERIFY(dialog.grab().save(folder + u"/delete_media_dialog_failure.png"_s));
    }
};

VELTARO_TEST_MAIN(TestDeleteMediaDialog)
#include "test_delete_media_dialog.moc"
