#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QString>

class RestRouter;

// POST /sim/workstation: makes a change the way another workstation of the practice would, through
// the very code of the REST routes, so that the client under test sees the store change and
// receives the same events as for a real colleague's edit.
class WorkstationControl
{
public:
    static inline const QString defaultDeviceId = QStringLiteral("sim-other-workstation");

    explicit WorkstationControl(RestRouter &router);

    SimResponse handle(const SimRequest &request);

private:
    RestRouter &m_router;
};
