/*
 * Hosts the whole editor: a stack of four screens over one shared edit state, an undo history and
 * a busy veil. The picture is first decoded to a working copy on a worker, then shown on the main
 * screen. Each sub-screen opens with the working copy and the current state, and its applied
 * result is pushed onto the history as one step whose undo or redo sets the state again. Saving
 * decodes the original bytes again on a worker behind the veil and passes the JPEG to the
 * completion callback, then calls the close callback. Each coroutine takes a QPointer and stops if
 * the widget is deleted while it waits.
 */
#include "core/image_editor/image_editor_widget.h"

#include "core/image_editor/image_crop_rotate_screen.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_busy_overlay.h"
#include "core/image_editor/image_editor_main_screen.h"
#include "core/image_editor/image_editor_output.h"
#include "core/image_editor/image_editor_style.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_history_controls.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/image_editor/image_state_change_command.h"
#include "core/image_editor/image_text_layer_selection.h"
#include "core/image_editor/image_text_screen.h"
#include "core/images/picture_decoder.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/worker_task.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Builds the leave-without-saving question with the editor's dark palette and dialog sheet; stay
// is both the default and the escape button, so Enter and Escape keep the editor open and only a
// click on leave discards the changes.
QMessageBox *unsavedChangesDialog(QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("imageEditorUnsavedChangesDialog"));
    box->setWindowTitle(ImageEditorTexts::unsavedTitle);
    box->setText(QStringLiteral("<b>%1</b>").arg(ImageEditorTexts::unsavedTitle));
    box->setInformativeText(ImageEditorTexts::unsavedText);
    box->setAccessibleName(ImageEditorTexts::unsavedTitle);
    box->setIcon(QMessageBox::NoIcon);
    box->setPalette(ImageEditorStyle::palette());
    box->setStyleSheet(ImageEditorStyle::dialogStyleSheet() +
                       QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 380px; }"));
    QPushButton *stay = box->addButton(ImageEditorTexts::unsavedStay, QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("stayButton"));
    stay->setAccessibleName(stay->text());
    // confirmLeaving finds this button by its object name, so the two names must stay in step.
    QPushButton *leave = box->addButton(ImageEditorTexts::unsavedLeave, QMessageBox::AcceptRole);
    leave->setObjectName(QStringLiteral("leaveButton"));
    leave->setAccessibleName(leave->text());
    box->setDefaultButton(stay);
    box->setEscapeButton(stay);
    return box;
}

} // namespace

ImageEditorWidget::ImageEditorWidget(QByteArray bytes, CompleteCallback onComplete, CloseCallback onClose,
                                     QWidget *parent)
    : QWidget(parent)
    , m_bytes(std::move(bytes))
    , m_onComplete(std::move(onComplete))
    , m_onClose(std::move(onClose))
    , m_history(new QUndoStack(this))
    , m_screens(new QStackedWidget)
    , m_main(new ImageEditorMainScreen)
    , m_cropRotate(new ImageCropRotateScreen)
    , m_paint(new ImagePaintScreen)
    , m_text(new ImageTextScreen)
    , m_veil(new ImageEditorBusyOverlay(this))
{
    setObjectName(QStringLiteral("imageEditor"));
    setAccessibleName(ImageEditorTexts::editor);
    setPalette(ImageEditorStyle::palette());
    setAutoFillBackground(true);
    setStyleSheet(ImageEditorStyle::styleSheet());
    // m_main is added first, so it is the screen shown at start; every later switch goes through
    // showScreen.
    for (QWidget *screen : std::initializer_list<QWidget *>{m_main, m_cropRotate, m_paint, m_text})
        m_screens->addWidget(screen);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_screens);

    // The applied steps are undone from the main screen, across the screens that made them.
    ImageHistoryControls::bindKeys(m_history, m_main);

    connect(m_main, &ImageEditorMainScreen::backRequested, this, &ImageEditorWidget::back);
    connect(m_main, &ImageEditorMainScreen::saveRequested, this, &ImageEditorWidget::save);
    // Each sub-screen is opened with the working copy and the current state, so it always starts
    // from the latest applied step.
    connect(m_main, &ImageEditorMainScreen::cropRotateRequested, this, [this] {
        m_cropRotate->open(m_working, m_state);
        showScreen(m_cropRotate);
    });
    connect(m_main, &ImageEditorMainScreen::paintRequested, this, [this] {
        m_paint->open(m_working, m_state);
        showScreen(m_paint);
    });
    // Passes -1 where the selection's edit request passes a layer's index.
    connect(m_main, &ImageEditorMainScreen::textRequested, this, [this] { openText(-1); });
    ImageTextLayerSelection *selection = m_main->selection();
    connect(selection, &ImageTextLayerSelection::editRequested, this, &ImageEditorWidget::openText);
    connect(selection, &ImageTextLayerSelection::removeRequested, this, [this](int index) {
        // Works on a copy and records it, so removing a layer goes through the history and can be
        // undone.
        ImageEditState next = m_state;
        next.layers.removeAt(index);
        record(next, ImageEditorTexts::removeLayer);
    });
    connect(selection, &ImageTextLayerSelection::layerChanged, this,
            [this](int index, const ImageTextLayer &layer) {
                ImageEditState next = m_state;
                next.layers[index] = layer;
                record(next, ImageEditorTexts::rotateScaleLayer);
            });

    connect(m_cropRotate, &ImageCropRotateScreen::applied, this,
            [this](const ImageCropRotateState &cropRotate) {
                // Only the crop and rotate part is replaced and the layers are kept; the paint and
                // text screens do the reverse.
                record({cropRotate, m_state.layers}, ImageEditorTexts::cropRotate);
                showScreen(m_main);
            });
    connect(m_paint, &ImagePaintScreen::applied, this, [this](const QList<ImageLayer> &layers) {
        record({m_state.cropRotate, layers}, ImageEditorTexts::draw);
        showScreen(m_main);
    });
    connect(m_text, &ImageTextScreen::applied, this, [this](const QList<ImageLayer> &layers) {
        record({m_state.cropRotate, layers}, ImageEditorTexts::text);
        showScreen(m_main);
    });
    // Discarding records nothing: the state stays as it was and only the main screen comes back.
    const auto showMain = [this] { showScreen(m_main); };
    connect(m_cropRotate, &ImageCropRotateScreen::discarded, this, showMain);
    connect(m_paint, &ImagePaintScreen::discarded, this, showMain);
    connect(m_text, &ImageTextScreen::discarded, this, showMain);

    // The QPointer lets load notice that the widget was deleted before decoding finished.
    GuardedZone::spawn(load(QPointer<ImageEditorWidget>(this), m_bytes));
}

bool ImageEditorWidget::hasUnsavedChanges() const
{
    return !m_history->isClean();
}

QWidget *ImageEditorWidget::currentScreen() const
{
    return m_screens->currentWidget();
}

QCoro::Task<> ImageEditorWidget::load(QPointer<ImageEditorWidget> self, QByteArray bytes)
{
    // Only a working copy fitted to workingBox is decoded, off the GUI thread; bytes is captured
    // by value, so the worker never reads the widget.
    const QImage working = co_await runOnWorker(
        [bytes] { return PictureDecoder::decode(bytes, workingBox, PictureFit::Contain); });
    // If the widget was deleted while decoding, self is null and the result is dropped.
    if (self)
        self->showLoaded(working);
}

void ImageEditorWidget::showLoaded(const QImage &working)
{
    m_working = working;
    // A null image means a failed decode: the main screen shows the message and keeps save and the
    // tools disabled.
    if (working.isNull()) {
        m_main->showFailure(ImageEditorTexts::cannotOpen);
    } else {
        m_main->canvas()->setSource(working);
        m_main->canvas()->setState(m_state);
        m_main->showPicture();
    }
    // Focus moves only if the user is still on the main screen and no save veil is up, so a late
    // decode does not pull the keyboard away.
    if (m_screens->currentWidget() == m_main && !m_saving)
        m_main->focusFirst();
    Q_EMIT loaded(!working.isNull());
}

void ImageEditorWidget::save()
{
    // Ignores a second save while one is running, and any save while isLoaded reports no picture.
    if (m_saving || !isLoaded())
        return;
    GuardedZone::spawn(saveEdited(QPointer<ImageEditorWidget>(this)));
}

QCoro::Task<> ImageEditorWidget::saveEdited(QPointer<ImageEditorWidget> self)
{
    // The veil goes up before the worker starts; bytes and state are copied, so edits made later
    // cannot change this save and the worker never reads the widget.
    self->setSaving(true);
    const QByteArray bytes = self->m_bytes;
    const ImageEditState state = self->m_state;
    std::optional<QByteArray> edited;
    std::exception_ptr failure;
    // The exception is held and only rethrown after self has been checked, so the failure of a
    // save on a deleted widget is dropped quietly.
    try {
        edited = co_await runOnWorker([bytes, state] { return ImageEditorOutput::produce(bytes, state); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setSaving(false);
    if (failure) {
        try {
            // Rethrown here only to reach it as a std::exception for the error snackbar.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            SnackbarController::showErrorSnackbar(self, error);
        }
        co_return;
    }
    // Copies: the page may close, and delete, the editor from the first call.
    const CompleteCallback complete = self->m_onComplete;
    const CloseCallback close = self->m_onClose;
    if (complete)
        complete(*edited);
    // Checked again: if complete deleted the editor, close is not called.
    if (self && close)
        close();
}

void ImageEditorWidget::back()
{
    if (m_saving)
        return;
    // With no loaded picture or a clean history there is nothing to lose, so it closes at once
    // without asking.
    if (!isLoaded() || !hasUnsavedChanges()) {
        close();
        return;
    }
    GuardedZone::spawn(confirmLeaving(QPointer<ImageEditorWidget>(this)));
}

QCoro::Task<> ImageEditorWidget::confirmLeaving(QPointer<ImageEditorWidget> self)
{
    // A second back while the dialog is open does nothing.
    if (self->m_asking)
        co_return;
    self->m_asking = true;
    // Held by QPointer because the dialog is a child of the widget and may be deleted while it is
    // being awaited.
    const QPointer<QMessageBox> box = unsavedChangesDialog(self);
    const QPointer<QPushButton> leave = box->findChild<QPushButton *>(QStringLiteral("leaveButton"));
    co_await DialogAwaiter::open(box);
    if (!self)
        co_return; // gone with its window, the dialog with it
    self->m_asking = false;
    // Leaving needs a click on the leave button itself; dismissing the dialog any other way, or
    // losing it or the button, keeps the editor open.
    const bool leaving = box && leave && box->clickedButton() == leave;
    if (box)
        box->deleteLater();
    if (leaving)
        self->close();
}

// Calls a copy, so the callable stays valid even if the call deletes the editor and m_onClose with
// it.
void ImageEditorWidget::close()
{
    if (m_onClose) {
        const CloseCallback close = m_onClose;
        close();
    }
}

void ImageEditorWidget::setState(const ImageEditState &state)
{
    // Used as the apply function of every recorded command, so undo and redo bring the state and
    // the canvas back into step here.
    m_state = state;
    m_main->canvas()->setState(state);
    // The selected text may have gone with an undo.
    m_main->selection()->select(m_main->selection()->selected());
}

void ImageEditorWidget::record(const ImageEditState &next, const QString &text)
{
    // An unchanged result pushes nothing, so applying a screen without edits leaves the history as
    // it was.
    if (next == m_state)
        return;
    // The command keeps the old and the new state and applies one of them through this lambda,
    // which calls setState.
    m_history->push(new ImageStateChangeCommand<ImageEditState>(
        text, m_state, next, [this](const ImageEditState &state) { setState(state); }));
}

void ImageEditorWidget::showScreen(QWidget *screen)
{
    // Each screen puts the keyboard on its own first control once it is shown.
    m_screens->setCurrentWidget(screen);
    if (screen == m_main)
        m_main->focusFirst();
    else if (screen == m_cropRotate)
        m_cropRotate->focusFirst();
    else if (screen == m_paint)
        m_paint->focusFirst();
    else if (screen == m_text)
        m_text->focusFirst();
}

void ImageEditorWidget::openText(int index)
{
    // Clears the selection first, so no handles stay on a layer while the text screen edits it.
    m_main->selection()->clearSelection();
    m_text->open(m_working, m_state, index);
    showScreen(m_text);
}

void ImageEditorWidget::setSaving(bool saving)
{
    m_saving = saving;
    // cover takes the keyboard while saving; once the veil is hidden, the focus goes back to the
    // main screen's first button.
    if (saving) {
        m_veil->cover();
    } else {
        m_veil->hide();
        m_main->focusFirst();
    }
}

void ImageEditorWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape is ignored while saving, and every other key goes to QWidget; otherwise each screen
    // handles Escape its own way, the main screen by going back.
    if (event->key() != Qt::Key_Escape || m_saving) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget *screen = m_screens->currentWidget();
    if (screen == m_main)
        back();
    else if (screen == m_cropRotate)
        m_cropRotate->escape();
    else if (screen == m_paint)
        m_paint->goBack();
    else if (screen == m_text)
        m_text->goBack();
}
