#pragma once

#include "core/config/cloud_project_options.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Every network target and secret of a deployment, read once at start-up from the
// environment. The defaults are the values a practice installation uses; tests and local runs
// point every target at loopback.
struct DeploymentSettings
{
    CloudProjectOptions cloud;
    QUrl authBaseUrl;
    QUrl secureTokenBaseUrl;
    QUrl firestoreBaseUrl;
    QUrl storageBaseUrl;
    QUrl functionsBaseUrl;
    QString updateFeedBucket;
    std::optional<QString> gatewayUpdateToken;
    bool allowForcedUser = false;
    QString accessPointIp;
    QString gatewayDefaultHost;
    // Unset: the workstation's own private IPv4 addresses decide which /24 networks are scanned.
    std::optional<QStringList> discoveryAddresses;

    static DeploymentSettings fromEnvironment(const QProcessEnvironment &environment);
    static DeploymentSettings defaults();

    bool operator==(const DeploymentSettings &) const = default;
    // Secrets appear masked.
    QString toString() const;
};
