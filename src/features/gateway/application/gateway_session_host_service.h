#pragma once

#include "features/gateway/domain/i_gateway_host_source.h"

#include <QString>
#include <QUrl>

#include <optional>

// The gateway's host for this run of the client: an override typed in during the session, else the
// deployment's default host. The override lives in memory only: every start goes back to the default.
class GatewaySessionHostService final : public IGatewayHostSource
{
public:
    static constexpr int port = 5001;

    explicit GatewaySessionHostService(QString defaultHost);

    // Taken as typed; blanks around it are ignored when it is used, and blanks only mean no override.
    void setHostOverride(std::optional<QString> host);
    const std::optional<QString> &hostOverride() const { return m_hostOverride; }

    // The trimmed override when it has at least one character, else the default host.
    QString effectiveHost() const;
    // "http://<effectiveHost>:5001/", worked out again at every call.
    QUrl baseUrl() const override;

private:
    QString m_defaultHost;
    std::optional<QString> m_hostOverride;
};
