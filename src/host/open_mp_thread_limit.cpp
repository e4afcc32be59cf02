#include "host/open_mp_thread_limit.h"

#include <QtGlobal>

#include <cstdlib>
#if defined(Q_OS_LINUX)
#include <unistd.h>
#endif

void OpenMpThreadLimit::applyByRestarting(char **argv)
{
#if defined(Q_OS_LINUX)
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr)
        return;
    if (::setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    // The running executable itself, whatever the path it was started by.
    ::execv("/proc/self/exe", argv);
#else
    Q_UNUSED(argv)
#endif
}
