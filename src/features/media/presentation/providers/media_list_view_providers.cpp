#include "features/media/presentation/providers/media_list_view_providers.h"

const StateProvider<MediaListScrollDateHolder> &mediaListScrollDateProvider()
{
    static const StateProvider<MediaListScrollDateHolder> provider{
        QStringLiteral("mediaListScrollDate"),
        [](const QString &) { return std::make_shared<MediaListScrollDateHolder>(); }};
    return provider;
}

const StateProvider<GatewayPendingMediaHolder> &gatewayPendingMediaProvider()
{
    static const StateProvider<GatewayPendingMediaHolder> provider{
        .name = QStringLiteral("gatewayPendingMedia"),
        .create = [](const QString &) { return std::make_shared<GatewayPendingMediaHolder>(); },
        .sessionBound = true,
        .autoDispose = true};
    return provider;
}
