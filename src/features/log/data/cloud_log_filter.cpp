/*
 * Rejects an entry when its error is an HTTP time-out, when its message contains the discovery
 * failure text, or when its error text contains the server-IP-not-found text. Every other entry
 * passes.
 */
#include "features/log/data/cloud_log_filter.h"

#include "core/http/http_failure.h"
#include "core/utils/app_exception.h"

bool CloudLogFilter::accepts(const QString &message, const std::exception *error)
{
    if (const auto *failure = dynamic_cast<const HttpFailure *>(error); failure && failure->isTimeout())
        return false;
    if (message.contains(discoveryFailureMessage))
        return false;
    // An entry with no error passes this last check.
    return !(error && errorText(*error).contains(serverIpNotFound));
}
