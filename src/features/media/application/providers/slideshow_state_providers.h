#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/media/application/i_slideshow_page_controller.h"

#include <memory>

// The slideshow's state, one for the whole application: the item shown, whether it fills the
// screen (kept when a slideshow closes, so the next one opens the same way), and the page
// position controller of the slideshow opened last, if any.
using SlideshowCurrentIndexHolder = ValueStateHolder<int>;
using SlideshowFullscreenHolder = ValueStateHolder<bool>;
using SlideshowPageControllerHolder = ValueStateHolder<std::shared_ptr<ISlideshowPageController>>;

const StateProvider<SlideshowCurrentIndexHolder> &slideshowCurrentIndexStateProvider();
const StateProvider<SlideshowFullscreenHolder> &slideshowIsFullscreenStateProvider();
const StateProvider<SlideshowPageControllerHolder> &slideshowPageControllerProvider();
