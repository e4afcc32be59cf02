#pragma once

#include "core/state/state_holder.h"
#include "core/state/state_provider.h"
#include "features/media/domain/entities/media_entity.h"

#include <QList>

// The comparison tray: the pictures put aside to be compared, in the order they were dropped.
// One for the whole application; the patient page empties it when it closes so that a comparison
// never mixes two patients' pictures.
class MediaComparisonNotifier final : public StateHolder
{
    Q_OBJECT
public:
    static constexpr int maxEntries = 6;

    const QList<MediaEntity> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isFull() const { return m_entries.size() >= maxEntries; }
    bool contains(const MediaEntity &media) const { return m_entries.contains(media); }

    // Ignored when the tray is full or already holds `media`.
    void add(const MediaEntity &media);
    void remove(const MediaEntity &media);
    void clear();

private:
    QList<MediaEntity> m_entries;
};

// Bound to the session: a new sign-in starts with an empty tray.
const StateProvider<MediaComparisonNotifier> &mediaComparisonProvider();
