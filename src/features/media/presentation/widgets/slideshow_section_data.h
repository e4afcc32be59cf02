#pragma once

#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QWidget>

#include <memory>

class SlideshowPageView;
class SlideshowThumbnailStrip;
class StateScope;
class QToolButton;

// The slideshow with items to show: the page area with its arrows (and, in full screen, the way
// out of it at the top right), then a thin separator and the thumbnail strip. Whatever moves it —
// keys, arrows, thumbnails, changes from other workstations — goes through the current index,
// and the pages and the strip follow the index.
class SlideshowSectionData final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString previousText = QStringLiteral("Image précédente");
    static inline const QString nextText = QStringLiteral("Image suivante");
    static inline const QString leaveFullscreenText = QStringLiteral("Quitter le plein écran");

    SlideshowSectionData(PatientEntity patient, StateScope &scope, QList<MediaEntity> medias,
                         int pendingCount, QWidget *parent = nullptr);

    // Another list: the strip and pages follow, and a new camera picture or a new media is shown.
    void setItems(const QList<MediaEntity> &medias, int pendingCount);
    // One item to the left or right, within the ends.
    void step(int step);
    void zoomBy(qreal factor);

    int itemCount() const;
    SlideshowPageView *pageView() const { return m_pages; }
    SlideshowThumbnailStrip *strip() const { return m_strip; }
    QToolButton *previousArrow() const { return m_previous; }
    QToolButton *nextArrow() const { return m_next; }
    QToolButton *leaveFullscreenButton() const { return m_leaveFullscreen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverlays();
    void afterFirstFrame();
    void followIndex();
    void goTo(int index);
    void setIndex(int index);
    void showFullscreen();
    int currentIndex() const;

    PatientEntity m_patient;
    std::shared_ptr<SlideshowCurrentIndexHolder> m_index;
    std::shared_ptr<SlideshowFullscreenHolder> m_fullscreen;
    std::shared_ptr<SlideshowPageControllerHolder> m_controller;
    QList<MediaEntity> m_medias;
    int m_pendingCount;
    QWidget *m_pageArea;
    SlideshowPageView *m_pages;
    SlideshowThumbnailStrip *m_strip;
    QWidget *m_separator;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_leaveFullscreen;
};
