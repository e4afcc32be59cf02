#pragma once

#include "core/state/state_provider.h"
#include "features/media/application/providers/media_list_notifier.h"

// One media list per patient id, kept for the session once read.
const StateProvider<MediaListNotifier> &mediaListNotifierProvider();
