/*
 * Three application-wide providers are built from one template, each holding a default-constructed
 * value. Every accessor keeps its provider in a function-local static, so all callers get the same
 * provider object for that name.
 */
#include "features/media/application/providers/slideshow_state_providers.h"

namespace {

// Not bound to the session: the screen mode is the workstation's, not the account's.
template <typename Holder> StateProvider<Holder> applicationWide(const char *name)
{
    // The name is read as Latin-1, and create ignores the key it is given, so every read shares
    // one holder per name.
    return {.name = QString::fromLatin1(name),
            .create = [](const QString &) { return std::make_shared<Holder>(); },
            .sessionBound = false};
}

} // namespace

const StateProvider<SlideshowCurrentIndexHolder> &slideshowCurrentIndexStateProvider()
{
    static const auto provider = applicationWide<SlideshowCurrentIndexHolder>("slideshowCurrentIndex");
    return provider;
}

const StateProvider<SlideshowFullscreenHolder> &slideshowIsFullscreenStateProvider()
{
    static const auto provider = applicationWide<SlideshowFullscreenHolder>("slideshowIsFullscreen");
    return provider;
}

const StateProvider<SlideshowPageControllerHolder> &slideshowPageControllerProvider()
{
    static const auto provider = applicationWide<SlideshowPageControllerHolder>("slideshowPageController");
    return provider;
}
