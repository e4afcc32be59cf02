/*
 * Builds an empty path-to-time map for each key, ignoring the key itself; the holder is bound to
 * the session and disposed once unused.
 */
#include "features/media/application/providers/gateway_pending_media_provider.h"

const StateProvider<GatewayPendingMediaHolder> &gatewayPendingMediaProvider()
{
    static const StateProvider<GatewayPendingMediaHolder> provider{
        .name = QStringLiteral("gatewayPendingMedia"),
        .create = [](const QString &) { return std::make_shared<GatewayPendingMediaHolder>(); },
        .sessionBound = true,
        .autoDispose = true};
    return provider;
}
