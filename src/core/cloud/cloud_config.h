#pragma once

#include "core/config/cloud_project_options.h"

#include <QString>
#include <QUrl>

struct DeploymentSettings;

// What the cloud clients need of a deployment: the project's options and the base address of
// each service (scheme, host and an optional path prefix, to which the clients append the
// services' own paths).
struct CloudConfig
{
    CloudProjectOptions project;
    QUrl authBaseUrl;
    QUrl secureTokenBaseUrl;
    QUrl firestoreBaseUrl;
    QUrl storageBaseUrl;
    QUrl functionsBaseUrl;
    QString updateFeedBucket;

    static CloudConfig fromDeploymentSettings(const DeploymentSettings &settings);

    // An API key and a project id: authentication and the document database can be reached.
    bool isConfigured() const { return project.isConfigured(); }

    bool operator==(const CloudConfig &) const = default;
    // The API key appears masked.
    QString toString() const;
};
