#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class HttpCancelToken;
class HttpClient;
struct HttpResponse;

// Asks one address whether a practice server answers there, on a client of its own with short
// time-outs (500 ms to connect, 700 ms to send and receive) and no logging: most addresses of a
// network have nothing to say.
class ServerHealthProbe
{
public:
    ServerHealthProbe();
    ~ServerHealthProbe();

    // Never fails: every failure counts as "no server".
    QCoro::Task<bool> isHealthy(QString address, std::shared_ptr<HttpCancelToken> cancel);

    // 200 and either a JSON object whose "status" is "ok" or a text containing "status":"ok".
    static bool isHealthyAnswer(const HttpResponse &response);

private:
    std::unique_ptr<HttpClient> m_client;
};
