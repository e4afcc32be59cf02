/*
 * The text form is the message alone, with no type name around it.
 */
#include "features/gateway/domain/gateway_ota_failure.h"

QString GatewayOtaFailure::toString() const
{
    return message();
}
