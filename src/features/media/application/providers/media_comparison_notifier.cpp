/*
 * The tray holds at most six pictures without duplicates and emits changed only when its content
 * really changes, so listeners never redraw for an ignored call. The provider keeps one tray per
 * session.
 */
#include "features/media/application/providers/media_comparison_notifier.h"

void MediaComparisonNotifier::add(const MediaEntity &media)
{
    if (isFull() || contains(media))
        return;
    m_entries.append(media);
    Q_EMIT changed();
}

void MediaComparisonNotifier::remove(const MediaEntity &media)
{
    // removeAll drops every equal entry, and the signal fires only when at least one went.
    if (m_entries.removeAll(media) > 0)
        Q_EMIT changed();
}

void MediaComparisonNotifier::clear()
{
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    Q_EMIT changed();
}

const StateProvider<MediaComparisonNotifier> &mediaComparisonProvider()
{
    static const StateProvider<MediaComparisonNotifier> provider{
        .name = QStringLiteral("mediaComparison"),
        .create = [](const QString &) { return std::make_shared<MediaComparisonNotifier>(); },
        .sessionBound = true};
    return provider;
}
