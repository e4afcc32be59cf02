#pragma once

#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QWidget>

#include <memory>

class MediaListNotifier;
class QStackedWidget;
class SlideshowSectionData;
class StateMessageView;
class StateScope;

// The slideshow's body as the patient's picture list stands: the list's loading and error views,
// nothing at all when there is no picture and none on its way, else the slideshow itself. Once
// shown, the slideshow stays through a reload of the list and takes the reloaded list.
class SlideshowSectionState final : public QWidget
{
    Q_OBJECT
public:
    SlideshowSectionState(PatientEntity patient, StateScope &scope, QWidget *parent = nullptr);

    // Null until there was something to show.
    SlideshowSectionData *data() const { return m_data; }
    // "SlideshowSectionLoading", "SlideshowSectionError", "SlideshowSectionEmpty" or "SlideshowSectionData".
    QString currentViewName() const;

private:
    // A burst of changes is shown once, on the next pass of the event loop.
    void scheduleShowState();
    void showState();

    PatientEntity m_patient;
    StateScope &m_scope;
    std::shared_ptr<MediaListNotifier> m_list;
    std::shared_ptr<GatewayPendingMediaHolder> m_pending; // kept while the slideshow shows
    QStackedWidget *m_views;
    StateMessageView *m_loading;
    StateMessageView *m_error;
    QWidget *m_empty;
    SlideshowSectionData *m_data = nullptr;
    bool m_showStateScheduled = false;
};
