/*
 * Gives each mode its text name and stores the session mode, emitting dataModeChanged only when
 * the mode actually changes.
 */
#include "core/config/app_session_config.h"

QString appDataModeName(AppDataMode mode)
{
    return mode == AppDataMode::demo ? QStringLiteral("demo") : QStringLiteral("live");
}

void AppSessionConfig::setDataMode(AppDataMode mode)
{
    if (m_dataMode == mode)
        return;
    m_dataMode = mode;
    Q_EMIT dataModeChanged(mode);
}
