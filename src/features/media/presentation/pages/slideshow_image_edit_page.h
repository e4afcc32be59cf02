#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

class ImageEditorBusyOverlay;
class ImageEditorWidget;
class StateScope;

// The editor on a picture of the slideshow, and what saving it means: the edited picture replaces
// the media's on the server, every stored rendition of it is forgotten and the list reloaded. A
// failed upload leaves the user in the editor with the edits, to try again.
class SlideshowImageEditPage final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString savedText = QStringLiteral("Image retouchée sauvegardée");
    static inline const QString cacheFailureLog = QStringLiteral("Error invalidating media cache");

    SlideshowImageEditPage(QByteArray bytes, MediaEntity media, PatientEntity patient, StateScope &scope,
                           QWidget *parent = nullptr);

    ImageEditorWidget *editor() const { return m_editor; }
    bool isSaving() const { return m_saving; }

Q_SIGNALS:
    // The page is done: `saved` when the edited picture is on the server.
    void closeRequested(bool saved);

private:
    void onComplete(QByteArray edited);
    void onClose();
    QCoro::Task<> save(QByteArray edited);
    void invalidateCaches(const QString &userId) const;
    void setSaving(bool saving);

    MediaEntity m_media;
    PatientEntity m_patient;
    StateScope &m_scope;
    ImageEditorWidget *m_editor;
    ImageEditorBusyOverlay *m_veil;
    bool m_saving = false;
    bool m_saved = false;
    bool m_failed = false;
};
