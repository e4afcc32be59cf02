#pragma once

#include "core/presentation/managers/background_manager_stack.h"

class ServiceLocator;

// The managers stacked over every page, each in its slot, looked up from the registry.
BackgroundManagerStack buildBackgroundManagerStack(ServiceLocator &locator);
