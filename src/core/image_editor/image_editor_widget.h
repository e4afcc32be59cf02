#pragma once

#include "core/image_editor/image_edit_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class ImageCropRotateScreen;
class ImageEditorBusyOverlay;
class ImageEditorMainScreen;
class ImagePaintScreen;
class ImageTextScreen;
class QStackedWidget;
class QUndoStack;

// The picture editor: crops, turns, mirrors and tilts a picture, draws on it and writes on it,
// then hands the edited picture over as JPEG bytes. It knows nothing of where the picture comes
// from or goes.
//
// "Sauvegarder" renders the edited picture at full resolution off the window's thread, under a
// veil that blocks input, then calls onComplete with the bytes and right after it onClose.
// "Retour" (or Escape) calls onClose, after asking whether to drop the changes when there are
// any. The editor keeps its picture and its history after either call, so a page that stays
// open (an upload that failed) shows it exactly as it was, ready to save again.
class ImageEditorWidget final : public QWidget
{
    Q_OBJECT
public:
    using CompleteCallback = std::function<void(QByteArray edited)>;
    using CloseCallback = std::function<void()>;

    // The working picture, edited on screen, fits in this box; the full picture is decoded only
    // to save.
    static constexpr QSize workingBox{2560, 2560};

    ImageEditorWidget(QByteArray bytes, CompleteCallback onComplete, CloseCallback onClose,
                      QWidget *parent = nullptr);

    const ImageEditState &state() const { return m_state; }
    // The applied steps, across the screens: Ctrl+Z and Ctrl+Shift+Z on the main screen.
    QUndoStack *history() const { return m_history; }
    bool hasUnsavedChanges() const;
    // The working picture was decoded; false while decoding and for bytes that are no picture.
    bool isLoaded() const { return !m_working.isNull(); }
    bool isSaving() const { return m_saving; }
    const QImage &workingPicture() const { return m_working; }

    QWidget *currentScreen() const;
    ImageEditorMainScreen *mainScreen() const { return m_main; }
    ImageCropRotateScreen *cropRotateScreen() const { return m_cropRotate; }
    ImagePaintScreen *paintScreen() const { return m_paint; }
    ImageTextScreen *textScreen() const { return m_text; }

    // What "Sauvegarder" and "Retour" of the main screen do.
    void save();
    void back();

Q_SIGNALS:
    // Decoding is over: `decoded` tells whether the bytes were a picture.
    void loaded(bool decoded);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<ImageEditorWidget> self, QByteArray bytes);
    static QCoro::Task<> saveEdited(QPointer<ImageEditorWidget> self);
    static QCoro::Task<> confirmLeaving(QPointer<ImageEditorWidget> self);

    void showLoaded(const QImage &working);
    void setState(const ImageEditState &state);
    // One step of the history, when it changes anything.
    void record(const ImageEditState &next, const QString &text);
    void showScreen(QWidget *screen);
    void openText(int index);
    void setSaving(bool saving);
    void close();

    QByteArray m_bytes;
    CompleteCallback m_onComplete;
    CloseCallback m_onClose;
    QImage m_working;
    ImageEditState m_state;
    QUndoStack *m_history;
    QStackedWidget *m_screens;
    ImageEditorMainScreen *m_main;
    ImageCropRotateScreen *m_cropRotate;
    ImagePaintScreen *m_paint;
    ImageTextScreen *m_text;
    ImageEditorBusyOverlay *m_veil;
    bool m_saving = false;
    bool m_asking = false;
};
