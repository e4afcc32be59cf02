#pragma once

#include <memory>

class HttpClient;
class ILogRepository;
class ServiceLocator;

// The practice server client: 2 s to connect, 6 s to send, 6 s to receive, failures written to
// the main log. A new, separately configured client at every call.
std::shared_ptr<HttpClient> buildDefaultHttpClient(ServiceLocator &locator);

// The capture gateway client: 5 s / 20 s / 20 s, failures written to the gateway log.
std::shared_ptr<HttpClient> buildGatewayHttpClient(ServiceLocator &locator);

// The cloud services' client: 10 s / 20 s / 20 s, failures written to the given log (the main
// log) by CloudHttpErrorLoggingInterceptor, which leaves credentials out. A null log gives a
// client that logs nothing: the one the cloud side of the log itself must use, so that a failure
// to send a log record does not produce another record.
std::shared_ptr<HttpClient> buildCloudHttpClient(std::shared_ptr<ILogRepository> log);
