#pragma once

#include "core/state/async_state.h"
#include "core/state/state_holder.h"
#include "features/media/domain/entities/media_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class GetCurrentIdUseCase;
class GetMediasUseCase;

using MediaListState = AsyncState<QList<MediaEntity>>;

// One patient's pictures for the whole session, always grouped by day, newest first. Changes
// made here or reported by other workstations apply without a reload while the list is shown.
class MediaListNotifier final : public StateHolder, public std::enable_shared_from_this<MediaListNotifier>
{
    Q_OBJECT
public:
    MediaListNotifier(std::shared_ptr<GetCurrentIdUseCase> currentId,
                      std::shared_ptr<GetMediasUseCase> getMedias, QString patientId);

    const QString &patientId() const { return m_patientId; }
    const MediaListState &state() const { return m_state; }

    // Loads again; never fails. When loads overlap, the most recently started one decides.
    QCoro::Task<> refresh();
    void startFirstLoad();

    // A media whose id is already listed replaces that entry instead of doubling it.
    void addMedia(const MediaEntity &media);
    void updateMedia(const MediaEntity &old, const MediaEntity &updated);
    void removeMedia(const MediaEntity &media);

private:
    void setState(MediaListState state);
    void setOrderedData(const QList<MediaEntity> &medias);

    std::shared_ptr<GetCurrentIdUseCase> m_currentId;
    std::shared_ptr<GetMediasUseCase> m_getMedias;
    QString m_patientId;
    MediaListState m_state = MediaListState::loading();
    quint64 m_loadGeneration = 0;
};
