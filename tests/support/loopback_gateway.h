#pragma once

#include "features/gateway/application/gateway_session_host_service.h"
#include "features/gateway/data/datasources/gateway_remote_data_source_impl.h"
#include "support/loopback_http_server.h"
#include "support/recording_log_repository.h"

#include <memory>

// A gateway played on a loopback address of the test's own, on the gateway's port, and the
// client's data source aimed at it through the registry's gateway client (its time-outs, its
// error-logging interceptor), whose gateway log is a recording one.
class LoopbackGateway
{
public:
    explicit LoopbackGateway(const QString &address);

    // Every request answers `status` with this JSON body.
    void answerJson(const QByteArray &body, int status = 200);

    LoopbackHttpServer server;
    std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<GatewaySessionHostService> host;
    std::shared_ptr<GatewayRemoteDataSourceImpl> source;
};
