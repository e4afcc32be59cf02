#pragma once

#include <memory>

class IApiServerRepository;
class ILogRepository;

// What every use case that talks to the practice server holds: the server and the log that
// records its failures.
class ServerUseCase
{
public:
    ServerUseCase(std::shared_ptr<IApiServerRepository> repository, std::shared_ptr<ILogRepository> log)
        : m_repository(std::move(repository))
        , m_log(std::move(log))
    {}

protected:
    const std::shared_ptr<IApiServerRepository> m_repository;
    const std::shared_ptr<ILogRepository> m_log;
};
