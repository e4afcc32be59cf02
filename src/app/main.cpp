#include "app/app_startup.h"
#include "app/veltaro_application.h"
#include "core/di/service_locator.h"
#include "core/utils/guarded_zone.h"
#include "host/open_mp_thread_limit.h"
#include "host/termination_signal_watcher.h"

int main(int argc, char **argv)
{
    // Before anything else starts: the restart would throw it away.
    OpenMpThreadLimit::applyByRestarting(argv);
    VeltaroApplication application(argc, argv);
    const TerminationSignalWatcher termination;
    QObject::connect(&termination, &TerminationSignalWatcher::terminationRequested, &application,
                     &QCoreApplication::quit);
    int exitCode = 0;
    {
        AppStartup startup(application, sl());
        GuardedZone::spawn(startup.run());
        exitCode = application.exec();
    }
    // Services go (and the logs flush) while the application object still exists.
    sl().reset();
    return exitCode;
}
