#pragma once

#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>

class MediaCalendar;
class MediaGridView;
class MediaListDropZone;
class MediaListNotifier;
class QStackedWidget;
class StateMessageView;
class StateScope;

// The body of a patient's page: its pictures by day (with the pending camera pictures), or a
// loading, error or empty view; on a wide window the month calendar beside them, and the
// comparison tray under it. Files dropped on the pictures or on the empty view are imported; a
// click on a picture opens the slideshow there.
class MediaListSection final : public QWidget
{
    Q_OBJECT
public:
    MediaListSection(PatientEntity patient, StateScope &scope, QWidget *parent = nullptr);

    MediaGridView *grid() const { return m_grid; }
    MediaCalendar *calendar() const { return m_calendar; }
    bool isCalendarShown() const;
    // Where the comparison tray goes, under the calendar.
    QWidget *comparisonSlot() const { return m_comparisonSlot; }
    // The drop zone around what is shown now, if it takes files.
    MediaListDropZone *currentDropZone() const;
    // "MediaListSectionLoading", "MediaListSectionError", "MediaListSectionEmpty" or "MediaListSectionData".
    QString currentViewName() const;
    void showDay(const QDate &day);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Changes come in bursts (another workstation's import): the section is rebuilt once per pass
    // of the event loop, after all of them, not once per picture.
    void scheduleShowState();
    void showState();
    void updateSelection();
    void placeCalendar();
    void onMediaClicked(const MediaEntity &media);
    // At the clicked picture, behind the camera pictures still on their way.
    void openSlideshow(const MediaEntity &media);
    void takeScrollDate();
    void showPendingDay();
    QCoro::Task<> openMenu(MediaEntity media, QPoint position);
    // The shared list's version of the patient: renamed meanwhile, perhaps.
    PatientEntity livePatient() const;

    PatientEntity m_patient;
    StateScope &m_scope;
    std::optional<QDate> m_pendingDay; // asked through the scroll date, shown once it is listed
    std::shared_ptr<MediaListNotifier> m_list;
    std::shared_ptr<GatewayPendingMediaHolder> m_pending; // kept while the section shows
    QStackedWidget *m_pages;
    StateMessageView *m_loading;
    StateMessageView *m_error;
    StateMessageView *m_empty;
    QWidget *m_data;
    MediaListDropZone *m_emptyZone;
    MediaListDropZone *m_dataZone;
    MediaGridView *m_grid;
    QWidget *m_side;
    MediaCalendar *m_calendar;
    QWidget *m_comparisonSlot;
    QString m_firstId;
    int m_pendingCount = 0;
    bool m_showStateScheduled = false;
};
