#pragma once

#include "core/config/deployment_settings.h"

// The deployment of every test that fills the registry: the practice installation's values with
// each network target on loopback, whatever the environment says, so that no service a test
// builds can reach the practice network or the public cloud. Port 9 refuses at once.
inline DeploymentSettings loopbackDeploymentSettings()
{
    DeploymentSettings settings = DeploymentSettings::defaults();
    const QUrl refused(QStringLiteral("http://127.0.0.1:9"));
    settings.authBaseUrl = refused;
    settings.secureTokenBaseUrl = refused;
    settings.firestoreBaseUrl = refused;
    settings.storageBaseUrl = refused;
    settings.functionsBaseUrl = refused;
    settings.accessPointIp = QStringLiteral("127.0.0.1");
    settings.gatewayDefaultHost = QStringLiteral("127.0.0.1");
    settings.discoveryAddresses = QStringList{QStringLiteral("127.0.0.1")};
    return settings;
}
