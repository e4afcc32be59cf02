#pragma once

#include <QUrl>

// Where the gateway answers. The data source asks it at every request, so a host changed during
// the session applies from the next request on without rebuilding the client.
// An interface in domain because data may not reach application, where the session's host lives.
class IGatewayHostSource
{
public:
    virtual ~IGatewayHostSource() = default;

    // "http://<host>:5001/": request paths are appended to it without a leading slash.
    virtual QUrl baseUrl() const = 0;
};
