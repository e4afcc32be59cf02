/*
 * Maps each HttpMethod to the uppercase token sent on the request line.
 */
#include "core/http/http_method.h"

QByteArray httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Patch:
        return "PATCH";
    case HttpMethod::Delete:
        return "DELETE";
    case HttpMethod::Head:
        return "HEAD";
    }
    // An out-of-range value falls back to GET.
    return "GET";
}
