/*
 * A function-local static provider keyed "websocketCurrentPatient", built once on first call; its
 * factory ignores its string and returns an empty holder.
 */
#include "features/realtime/application/providers/websocket_current_patient_provider.h"

#include <memory>

const StateProvider<WebsocketCurrentPatientHolder> &websocketCurrentPatientProvider()
{
    static const StateProvider<WebsocketCurrentPatientHolder> provider{
        QStringLiteral("websocketCurrentPatient"),
        [](const QString &) { return std::make_shared<WebsocketCurrentPatientHolder>(); }};
    return provider;
}
