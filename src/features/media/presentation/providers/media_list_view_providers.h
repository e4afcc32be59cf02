#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"

#include <QDate>

#include <optional>

// A day the media list of a patient is asked to show (set by the imports, cleared once shown).
using MediaListScrollDateHolder = ValueStateHolder<std::optional<QDate>>;

const StateProvider<MediaListScrollDateHolder> &mediaListScrollDateProvider();
