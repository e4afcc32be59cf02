/*
 * Records whether the release route is missing and the gateway version it was missing for; once
 * the route is found available, that version is forgotten.
 */
#include "features/live_import/domain/release_route_memo.h"

void ReleaseRouteMemo::learnUnavailable(const std::optional<QString> &version)
{
    m_unavailable = true;
    m_version = version;
}

void ReleaseRouteMemo::learnAvailable()
{
    m_unavailable = false;
    m_version.reset();
}
