/*
 * The factory ignores its key and makes a holder with no date; the provider is a function-local
 * static built on the first call.
 */
#include "features/media/presentation/providers/media_list_view_providers.h"

const StateProvider<MediaListScrollDateHolder> &mediaListScrollDateProvider()
{
    static const StateProvider<MediaListScrollDateHolder> provider{
        QStringLiteral("mediaListScrollDate"),
        [](const QString &) { return std::make_shared<MediaListScrollDateHolder>(); }};
    return provider;
}
