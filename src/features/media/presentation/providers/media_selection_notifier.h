#pragma once

#include "core/state/state_holder.h"
#include "core/state/state_provider.h"
#include "features/media/domain/entities/media_entity.h"

#include <QList>

// The selection mode of the media lists and the selected media, in the order they were picked.
// One for the whole application: the patient page leaves the mode when it closes.
class MediaSelectionNotifier final : public StateHolder
{
    Q_OBJECT
public:
    bool isSelectionMode() const { return m_selectionMode; }
    const QList<MediaEntity> &selected() const { return m_selected; }
    qsizetype selectedCount() const { return m_selected.size(); }
    bool isSelected(const MediaEntity &media) const { return m_selected.contains(media); }

    // Entering empties the selection; leaving keeps it (callers clear it first).
    void toggleSelectionMode();
    void toggleMediaSelection(const MediaEntity &media);
    void selectAll(const QList<MediaEntity> &medias);
    void clearSelection();

private:
    bool m_selectionMode = false;
    QList<MediaEntity> m_selected;
};

const StateProvider<MediaSelectionNotifier> &mediaSelectionNotifierProvider();
