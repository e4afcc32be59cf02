/*
 * Chooses the view a stacked widget shows from two holders: the patient's media list notifier and
 * the gateway's pending pictures. Both change signals only schedule showState, which then runs
 * once per event-loop pass and picks loading, error, empty or the slideshow. The slideshow widget
 * is created the first time there is something to show, kept from then on, and receives each later
 * list through setItems.
 */
#include "features/media/presentation/widgets/slideshow_section_state.h"

#include "core/presentation/widgets/state_message_view.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/widgets/slideshow_section_data.h"

#include <QStackedWidget>
#include <QVBoxLayout>

SlideshowSectionState::SlideshowSectionState(PatientEntity patient, StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_list(scope.read(mediaListNotifierProvider(), m_patient.id()))
    , m_pending(scope.read(gatewayPendingMediaProvider(), m_patient.id()))
    , m_views(new QStackedWidget(this))
    , m_loading(new StateMessageView(StateMessageView::Kind::loading,
                                     QStringLiteral("Chargement de la liste des photos..."), m_views))
    , m_error(new StateMessageView(StateMessageView::Kind::error, QString(), m_views))
    , m_empty(new QWidget(m_views))
{
    setObjectName(QStringLiteral("SlideshowSectionState"));
    m_loading->setObjectName(QStringLiteral("SlideshowSectionLoading"));
    m_error->setObjectName(QStringLiteral("SlideshowSectionError"));
    m_empty->setObjectName(QStringLiteral("SlideshowSectionEmpty"));
    // The list's views, in white on the slideshow's black.
    QPalette onBlack = palette();
    // The message views in the stack inherit this palette from their parent, so their text is
    // white.
    onBlack.setColor(QPalette::WindowText, Qt::white);
    setPalette(onBlack);
    m_views->addWidget(m_loading);
    m_views->addWidget(m_error);
    m_views->addWidget(m_empty);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_views);

    connect(m_list.get(), &StateHolder::changed, this, &SlideshowSectionState::scheduleShowState);
    connect(m_pending.get(), &StateHolder::changed, this, &SlideshowSectionState::scheduleShowState);
    connect(m_error, &StateMessageView::retryRequested, this,
            [this] { GuardedZone::spawn(m_list->refresh()); });
    // Called directly once, so the stack shows a view that matches the state at construction.
    showState();
}

QString SlideshowSectionState::currentViewName() const
{
    return m_views->currentWidget()->objectName();
}

void SlideshowSectionState::scheduleShowState()
{
    // The flag is cleared at the start of showState, so a change that arrives while it runs
    // schedules a new pass.
    if (m_showStateScheduled)
        return;
    m_showStateScheduled = true;
    QMetaObject::invokeMethod(this, &SlideshowSectionState::showState, Qt::QueuedConnection);
}

void SlideshowSectionState::showState()
{
    m_showStateScheduled = false;
    const MediaListState &state = m_list->state();
    if (state.isLoading()) {
        // A reload keeps the slideshow as it is until the new list is there.
        if (m_views->currentWidget() != m_data)
            m_views->setCurrentWidget(m_loading);
        return;
    }
    if (state.hasError()) {
        m_error->setError(state.error());
        m_views->setCurrentWidget(m_error);
        return;
    }
    const QList<MediaEntity> &medias = state.value();
    const int pendingCount = int(m_pending->value().size());
    if (m_data)
        m_data->setItems(medias, pendingCount);
    if (medias.isEmpty() && pendingCount == 0) {
        m_views->setCurrentWidget(m_empty);
        return;
    }
    if (!m_data) {
        // The same scope is passed on, so the slideshow reads the holders of this section's
        // providers.
        m_data = new SlideshowSectionData(m_patient, m_scope, medias, pendingCount, m_views);
        m_views->addWidget(m_data);
    }
    m_views->setCurrentWidget(m_data);
}
