/*
 * Builds the cloud settings from the deployment settings, and formats them for logs.
 */
#include "core/cloud/cloud_config.h"

#include "core/config/deployment_settings.h"

CloudConfig CloudConfig::fromDeploymentSettings(const DeploymentSettings &settings)
{
    // The project options are copied whole from settings.cloud, so whether the cloud counts as
    // configured is decided by them.
    return CloudConfig{.project = settings.cloud,
                       .authBaseUrl = settings.authBaseUrl,
                       .secureTokenBaseUrl = settings.secureTokenBaseUrl,
                       .firestoreBaseUrl = settings.firestoreBaseUrl,
                       .storageBaseUrl = settings.storageBaseUrl,
                       .functionsBaseUrl = settings.functionsBaseUrl,
                       .updateFeedBucket = settings.updateFeedBucket};
}

QString CloudConfig::toString() const
{
    // The API key is masked only through CloudProjectOptions::toString, because the project is
    // printed solely through it. The addresses and the bucket appear unchanged.
    return QStringLiteral(
               "CloudConfig(project: %1, authBaseUrl: %2, secureTokenBaseUrl: %3, firestoreBaseUrl: %4, "
               "storageBaseUrl: %5, functionsBaseUrl: %6, updateFeedBucket: %7)")
        .arg(project.toString(), authBaseUrl.toString(), secureTokenBaseUrl.toString(),
             firestoreBaseUrl.toString(), storageBaseUrl.toString(), functionsBaseUrl.toString(),
             updateFeedBucket);
}
