/*
 * Creates a Navigator, makes it the process-wide root, gives it a ToastHost, sizes it and shows
 * it. The caller owns the returned navigator.
 */
#include "support/root_navigator.h"

#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/toast_host.h"

std::unique_ptr<Navigator> newRootNavigator(QWidget *firstPage)
{
    auto navigator = std::make_unique<Navigator>();
    Navigator::setRoot(navigator.get());
    new ToastHost(navigator.get());
    navigator->resize(1280, 720);
    if (firstPage)
        navigator->push(firstPage);
    static_cast<QWidget *>(navigator.get())->show();
    return navigator;
}
