/*
 * Every method here emits changed exactly once. The selected list keeps the order of picking and,
 * through these methods, holds no duplicates.
 */
#include "features/media/presentation/providers/media_selection_notifier.h"

void MediaSelectionNotifier::toggleSelectionMode()
{
    m_selectionMode = !m_selectionMode;
    if (m_selectionMode)
        m_selected.clear();
    Q_EMIT changed();
}

void MediaSelectionNotifier::toggleMediaSelection(const MediaEntity &media)
{
    // removeOne returns false when the media is not selected, and the media is then appended, so
    // one call selects and the next deselects.
    if (!m_selected.removeOne(media))
        m_selected.append(media);
    Q_EMIT changed();
}

void MediaSelectionNotifier::selectAll(const QList<MediaEntity> &medias)
{
    m_selected.clear();
    for (const MediaEntity &media : medias) {
        // Duplicates in the input are kept once, so [a, b, a] selects a, then b.
        if (!m_selected.contains(media))
            m_selected.append(media);
    }
    Q_EMIT changed();
}

void MediaSelectionNotifier::clearSelection()
{
    m_selected.clear();
    Q_EMIT changed();
}

const StateProvider<MediaSelectionNotifier> &mediaSelectionNotifierProvider()
{
    static const StateProvider<MediaSelectionNotifier> provider{
        QStringLiteral("mediaSelection"),
        [](const QString &) { return std::make_shared<MediaSelectionNotifier>(); }};
    return provider;
}
