/*
 * Turns a failed check or installation into one of the fixed sentences of GatewayOtaErrorMessages.
 * It chooses by HTTP status first and by the kind of transport failure second. Any other exception
 * gets the generic sentence, unless its text names the update token setting.
 */
#include "features/gateway/application/gateway_ota_error_messages.h"

#include "core/http/http_failure.h"

namespace {

bool isUnreachable(const HttpFailure &failure)
{
    switch (failure.kind()) {
    case HttpFailure::Kind::ConnectionTimeout:
    case HttpFailure::Kind::SendTimeout:
    case HttpFailure::Kind::ReceiveTimeout:
    case HttpFailure::Kind::ConnectionError:
        return true;
    default:
        return false;
    }
}

} // namespace

QString GatewayOtaErrorMessages::friendlyMessage(const std::exception &error)
{
    const auto *http = dynamic_cast<const HttpFailure *>(&error);
    if (!http)
        return errorText(error).contains(QLatin1String("GATEWAY_UPDATE_TOKEN")) ? missingToken : failed;
    const std::optional<HttpResponse> &response = http->response();
    const int status = response ? response->statusCode : 0;
    if (status == 403)
        return refused;
    if (status == 400)
        return invalidScript;
    if (status >= 500)
        return gatewayFailed;
    // A status means the gateway answered, so only a failure with no response at all counts as
    // unreachable.
    if (!response && isUnreachable(*http))
        return unreachable;
    return failed;
}
