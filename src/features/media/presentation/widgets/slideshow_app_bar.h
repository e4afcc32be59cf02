#pragma once

#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/entities/media_entity.h"
#include "features/media/domain/entities/media_image_variant.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MediaListNotifier;
class QLabel;
class QToolButton;
class StateScope;

// The slideshow's bar, black with white content: back, the patient's name (with the picture's
// when the additional details are on), then "Retouche", the full-screen switch, "Copier l'image",
// "Télécharger l'image" and "Supprimer". Only the full-screen switch shows while the item is a
// camera picture still on its way.
class SlideshowAppBar final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString retouchText = QStringLiteral("Retouche");
    static inline const QString fullscreenText = QStringLiteral("Plein écran");
    static inline const QString leaveFullscreenText = QStringLiteral("Quitter le plein écran");
    static inline const QString copyText = QStringLiteral("Copier l'image");
    static inline const QString downloadText = QStringLiteral("Télécharger l'image");
    static inline const QString deleteText = QStringLiteral("Supprimer");
    static inline const QString copiedText = QStringLiteral("Copié dans le presse-papier");

    SlideshowAppBar(PatientEntity patient, StateScope &scope, QWidget *parent = nullptr);

    QString titleText() const;
    // The button with that tooltip, visible or not; null when there is none.
    QToolButton *button(const QString &tooltip) const;
    // The media at the current index; none on a pending item or with no media.
    std::optional<MediaEntity> currentMedia() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshState();
    PatientEntity livePatient() const;
    QList<MediaEntity> medias() const;
    int pendingCount() const;
    // Runs a user's action on the current media; its failure is shown in an error toast.
    void run(std::function<QCoro::Task<>(MediaEntity media)> action);
    QCoro::Task<> retouch(MediaEntity media);
    QCoro::Task<> copy(MediaEntity media);
    QCoro::Task<> download(MediaEntity media);
    QCoro::Task<> remove(MediaEntity media);
    // Whether the slideshow is still the screen shown after a wait.
    bool isStillShown() const;
    void closeSlideshow();

    PatientEntity m_patient;
    StateScope &m_scope;
    std::shared_ptr<MediaListNotifier> m_list;
    std::shared_ptr<GatewayPendingMediaHolder> m_pending;
    std::shared_ptr<SlideshowCurrentIndexHolder> m_index;
    std::shared_ptr<SlideshowFullscreenHolder> m_fullscreen;
    QLabel *m_title;
    QToolButton *m_retouch;
    QToolButton *m_fullscreenSwitch;
    QToolButton *m_copy;
    QToolButton *m_download;
    QToolButton *m_delete;
};
