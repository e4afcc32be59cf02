#include "app/background_managers.h"

#include "core/di/service_locator.h"

BackgroundManagerStack buildBackgroundManagerStack(ServiceLocator &locator)
{
    Q_UNUSED(locator);
    // Each feature installs its manager in its slot as it arrives; the slots fix the order.
    return BackgroundManagerStack{};
}
