#include "core/services/version_service.h"

VersionService::VersionService(QString version, QString buildNumber, QString channel)
    : m_version(std::move(version))
    , m_buildNumber(std::move(buildNumber))
    , m_channel(std::move(channel))
{}

QCoro::Task<std::shared_ptr<VersionService>> VersionService::create()
{
    // The package version is compiled in: the executable is the package.
    co_return std::make_shared<VersionService>(
        QStringLiteral(VELTARO_VERSION), QStringLiteral(VELTARO_BUILD_NUMBER), QStringLiteral("stable"));
}
