/*
 * One patient's media list is kept as an async state, loaded through the current user's id. Each
 * load bumps a generation counter, and only the load that still holds the latest number writes its
 * result or error. Local changes edit a copy of the loaded list and apply only while data is
 * present; during loading or after an error they are ignored.
 */
#include "features/media/application/providers/media_list_notifier.h"

#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/domain/utils/media_utils.h"

MediaListNotifier::MediaListNotifier(std::shared_ptr<GetCurrentIdUseCase> currentId,
                                     std::shared_ptr<GetMediasUseCase> getMedias, QString patientId)
    : m_currentId(std::move(currentId))
    , m_getMedias(std::move(getMedias))
    , m_patientId(std::move(patientId))
{}

void MediaListNotifier::startFirstLoad()
{
    GuardedZone::spawn(refresh());
}

QCoro::Task<> MediaListNotifier::refresh()
{
    // The session may drop this holder while the server answers.
    const auto keepAlive = shared_from_this();
    // Loads 1 and 2 overlap and load 1 answers last: its generation 1 differs from 2, so its
    // result is dropped.
    const quint64 generation = ++m_loadGeneration;
    // Data already shown is replaced by the loading state, so local changes made during the load
    // are ignored.
    setState(MediaListState::loading());
    try {
        // A failure to get the user id lands in the error state like a server failure.
        const QString userId = m_currentId->execute();
        const QList<MediaEntity> medias = co_await m_getMedias->forPatient(m_patientId, userId);
        if (generation == m_loadGeneration)
            setOrderedData(medias);
    } catch (...) {
        if (generation == m_loadGeneration)
            setState(MediaListState::error(std::current_exception(), StackTrace::current()));
    }
}

void MediaListNotifier::addMedia(const MediaEntity &media)
{
    if (!m_state.hasData())
        return;
    QList<MediaEntity> medias = m_state.value();
    // Removing the same id first makes a repeated add replace the entry instead of doubling it.
    medias.removeIf([&](const MediaEntity &entry) { return entry.id() == media.id(); });
    // The list is kept in order: a burst of pictures from another workstation costs an insertion
    // each, not a sort of the whole list each.
    MediaUtils::insertInOrder(medias, media);
    setState(MediaListState::data(std::move(medias)));
}

void MediaListNotifier::updateMedia(const MediaEntity &old, const MediaEntity &updated)
{
    if (!m_state.hasData())
        return;
    QList<MediaEntity> medias = m_state.value();
    for (MediaEntity &entry : medias) {
        if (entry.id() == old.id())
            entry = updated;
    }
    // The whole list is sorted again because the updated media may belong at another position.
    setOrderedData(medias);
}

void MediaListNotifier::removeMedia(const MediaEntity &media)
{
    if (!m_state.hasData())
        return;
    QList<MediaEntity> medias = m_state.value();
    medias.removeIf([&](const MediaEntity &entry) { return entry.id() == media.id(); });
    // Removing an entry cannot break the order, so no sort is needed.
    setState(MediaListState::data(std::move(medias)));
}

void MediaListNotifier::setOrderedData(const QList<MediaEntity> &medias)
{
    setState(MediaListState::data(MediaUtils::sortMediaList(medias)));
}

// changed is emitted on each call, even when the new state equals the old one.
void MediaListNotifier::setState(MediaListState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}
