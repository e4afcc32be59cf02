#pragma once

#include <memory>

class HttpClient;
class ServiceLocator;

// The practice server client: 2 s to connect, 6 s to send, 6 s to receive, failures written to
// the main log. A new, separately configured client at every call.
std::shared_ptr<HttpClient> buildDefaultHttpClient(ServiceLocator &locator);

// The capture gateway client: 5 s / 20 s / 20 s, failures written to the gateway log.
std::shared_ptr<HttpClient> buildGatewayHttpClient(ServiceLocator &locator);
