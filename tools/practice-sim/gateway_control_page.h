#pragma once

#include <QByteArray>

// The page GET /sim/gateway serves, so that a person can play the camera while the client runs:
// buttons (and keys) that call the control routes of the port the page came from, and the
// gateway's state, read again every second.
namespace GatewayControlPage {
QByteArray html();
}
