/*
 * Tests MediaEditingPage against a practice simulator. initTestCase registers services through
 * fillPracticeRegistry, creates one patient and uploads a 2400×1800 JPEG that every test then
 * edits. init gives each test a new root navigator and a reset simulator, and cleanup clears the
 * root before destroying the navigator. Simulator control rules make downloads fail, uploads fail
 * or uploads slow down. The tests assert the page's finished signal, toasts, navigator depth and
 * the bytes stored on the server through serverRaw.
 */
#include "core/di/service_locator.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_main_screen.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/domain/usecases/upload_media_use_case.h"
#include "features/media/presentation/pages/media_editing_page.h"
#include "features/media/presentation/pages/slideshow_image_edit_page.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"
#include "support/practice_registry.h"
#include "support/root_navigator.h"
#include "support/toast_texts.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Decodes the bytes as JPEG through an in-memory buffer with the format forced; a null image means
// they did not decode.
QImage decoded(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").read();
}

} // namespace

// Retouching a picture of the practice server: fetched, edited, saved back under the same id.
class TestMediaEditingPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::unique_ptr<Navigator> m_navigator;
    // Optional because the patient and media exist only after initTestCase; patient() and media()
    // dereference them and must not be called before it.
    std::optional<PatientEntity> m_patientValue;
    std::optional<MediaEntity> m_mediaValue;
    const QString userId = PracticeSimProcess::sampleUserId;

    const PatientEntity &patient() const { return *m_patientValue; }
    const MediaEntity &media() const { return *m_mediaValue; }

    StateScope &scope() { return *sl().get<StateScope>(); }

    // Pushes the editing page of the test's picture over a first page.
    MediaEditingPage *openEditing()
    {
        // Each call builds a new page for the same picture and pushes it onto the current root
        // navigator.
        auto *page = new MediaEditingPage(media(), patient(), scope());
        m_navigator->push(page);
        return page;
    }

    // The editor lives inside the page's edit page; null until that page exists and is a
    // SlideshowImageEditPage.
    static ImageEditorWidget *editorOf(MediaEditingPage *page)
    {
        auto *edit = qobject_cast<SlideshowImageEditPage *>(page->editPage());
        return edit ? edit->editor() : nullptr;
    }

    // Returns false for a missing or disabled button, so callers can QVERIFY the click.
    static bool click(ImageEditorWidget *editor, const QString &name)
    {
        QAbstractButton *button = buttonNamed(editor->currentScreen(), name);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    // Draws a horizontal line across the middle 60 % of the picture, from 20 % to 80 % of its
    // width at its vertical centre, then applies it; returns false at the first unavailable
    // button.
    static bool drawLine(ImageEditorWidget *editor)
    {
        if (!click(editor, ImageEditorTexts::draw) || !click(editor, ImageEditorTexts::line))
            return false;
        ImageEditCanvas *canvas = editor->paintScreen()->canvas();
        const QRectF picture = canvas->pictureRect();
        dragOn(canvas, QPointF(picture.left() + picture.width() * 0.2, picture.center().y()),
               QPointF(picture.left() + picture.width() * 0.8, picture.center().y()));
        return click(editor, ImageEditorTexts::apply);
    }

    QByteArray serverRaw()
    {
        // A failed download yields empty bytes, which
        // aFailedUploadKeepsTheEditsThenASaveGoesThrough checks for.
        return awaitTask(sl().get<DownloadMediaRawUseCase>()->execute(media(), patient().id(), userId))
            .value.value_or(QByteArray());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        const auto created =
            awaitTask(sl().get<CreatePatientUseCase>()->execute(u"Retouche"_s, u"Jeanne"_s, userId));
        QVERIFY(created.succeeded());
        m_patientValue = *created.value;
        const auto uploaded = awaitTask(sl().get<UploadMediaUseCase>()->execute(
            jpegOf(editorSampleScene(QSize(2400, 1800))), u"photo.jpg"_s, patient().id(), userId));
        QVERIFY(uploaded.succeeded());
        m_mediaValue = *uploaded.value;
    }

    void init()
    {
        m_navigator = newRootNavigator(new QWidget);
        // Clears fail and delay rules left by an earlier test.
        QVERIFY(m_sim->control(u"/sim/reset"_s, {}));
    }

    void cleanup()
    {
        // The root is cleared before the navigator it points to is destroyed.
        Navigator::setRoot(nullptr);
        m_navigator.reset();
    }

    // The picture cannot be fetched: the page says why and closes without a result.
    void aFailedDownloadClosesThePage()
    {
        QVERIFY(m_sim->control(
            u"/sim/fail"_s,
            {{u"method"_s, u"GET"_s}, {u"pathPrefix"_s, u"/api/users/"_s}, {u"status"_s, 500}}));
        MediaEditingPage *page = openEditing();
        QSignalSpy finished(page, &MediaEditingPage::finished);
        QVERIFY(finished.wait(10000));
        // finished carries false as its first argument when the page closes without a saved edit.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!toastTexts(m_navigator.get(), ToastKinds::errors).isEmpty());
        // The page removes itself, leaving only the first page.
        QVERIFY(QTest::qWaitFor([&] { return m_navigator->depth() == 1; }));
    }

    // A refused upload keeps the user in the editor with the drawing; saving again goes through,
    // replaces the server's picture, reloads the list and closes with a result.
    void aFailedUploadKeepsTheEditsThenASaveGoesThrough()
    {
        const QByteArray original = serverRaw();
        QVERIFY(!original.isEmpty());
        MediaEditingPage *page = openEditing();
        QSignalSpy finished(page, &MediaEditingPage::finished);
        QVERIFY(QTest::qWaitFor([&] { return editorOf(page) && editorOf(page)->isLoaded(); }, 10000));
        ImageEditorWidget *editor = editorOf(page);
        // The stored picture, not a reduced rendition.
        QCOMPARE(editor->workingPicture().size(), QSize(2400, 1800));
        QVERIFY(drawLine(editor));
        const auto edited = editor->state();
        // One layer for the single drawn line; the state is kept to check that it survives the
        // failed save.
        QCOMPARE(edited.layers.size(), 1);

        QVERIFY(m_sim->control(
            u"/sim/fail"_s,
            {{u"method"_s, u"PUT"_s}, {u"pathPrefix"_s, u"/api/users/"_s}, {u"status"_s, 500}}));
        QVERIFY(click(editor, ImageEditorTexts::save));
        QVERIFY(QTest::qWaitFor([&] { return !toastTexts(m_navigator.get(), ToastKinds::errors).isEmpty(); },
                                20000));
        auto *edit = qobject_cast<SlideshowImageEditPage *>(page->editPage());
        // Both the edit page and the editor must leave their saving state before the test checks
        // that nothing finished.
        QVERIFY(QTest::qWaitFor([&] { return !edit->isSaving() && !editor->isSaving(); }));
        // A short extra wait lets a late finished signal arrive, so the empty check below means
        // something.
        QTest::qWait(100);
        QVERIFY(finished.isEmpty());
        QCOMPARE(m_navigator->currentPage(), page);
        // The editor is back on its main screen with the drawing intact, and the server still
        // holds the original bytes.
        QCOMPARE(editor->currentScreen(), editor->mainScreen());
        QCOMPARE(editor->state(), edited);
        QCOMPARE(serverRaw(), original);

        // The list is read before the second save so its data can be checked after the
        // replacement.
        const auto list = scope().read(mediaListNotifierProvider(), patient().id());
        QVERIFY(click(editor, ImageEditorTexts::save));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(toastTexts(m_navigator.get(), ToastKinds::information)
                    .contains(SlideshowImageEditPage::savedText));
        QVERIFY(QTest::qWaitFor([&] { return m_navigator->depth() == 1; }));
        const QImage saved = decoded(serverRaw());
        QVERIFY(!saved.isNull());
        // The 2400×1800 source must come back within 2000 pixels per side, with its centre near
        // red where the line crosses it.
        QVERIFY(saved.width() <= 2000 && saved.height() <= 2000);
        QVERIFY(nearColour(saved.pixelColor(saved.width() / 2, saved.height() / 2), Qt::red, 60));
        QVERIFY(list->state().hasData());
    }

    // A second delivery while the first is on its way is not sent twice.
    void aSaveInFlightIgnoresAnotherOne()
    {
        QVERIFY(m_sim->control(
            u"/sim/delay"_s, {{u"method"_s, u"PUT"_s}, {u"pathPrefix"_s, u"/api/users/"_s}, {u"ms"_s, 800}}));
        MediaEditingPage *page = openEditing();
        QSignalSpy finished(page, &MediaEditingPage::finished);
        QVERIFY(QTest::qWaitFor([&] { return editorOf(page) && editorOf(page)->isLoaded(); }, 10000));
        ImageEditorWidget *editor = editorOf(page);
        QVERIFY(drawLine(editor));
        auto *edit = qobject_cast<SlideshowImageEditPage *>(page->editPage());
        // Counts PUT entries in the simulator's request log, so exactly one new upload can be
        // asserted.
        const qsizetype putsBefore = m_sim->requestLog().count(u"PUT "_s);
        QVERIFY(click(editor, ImageEditorTexts::save));
        QVERIFY(QTest::qWaitFor([&] { return edit->isSaving(); }, 20000));
        if (qEnvironmentVariableIsSet("VELTARO_SCREENSHOTS"))
            page->window()->grab().save(qEnvironmentVariable("VELTARO_SCREENSHOTS") +
                                        QStringLiteral("/slideshow_edit_saving.png"));
        // A direct second save while isSaving is true must be ignored: exactly one finished signal
        // and one more PUT follow.
        editor->save();
        QVERIFY(finished.wait(20000));
        // Waits so that a duplicate request or signal would have time to show up.
        QTest::qWait(300);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_sim->requestLog().count(u"PUT "_s), putsBefore + 1);
    }
};

VELTARO_TEST_MAIN(TestMediaEditingPage)
#include "test_media_editing_page.moc"
