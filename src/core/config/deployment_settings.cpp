/*
 * Builds the deployment's settings. Defaults come from build-time macros and fixed service URLs.
 * fromEnvironment starts from defaults() and overrides them one variable at a time, so any
 * variable it does not find keeps its default. toString renders everything with the API key and
 * the gateway token masked.
 */
#include "core/config/deployment_settings.h"

namespace {

// Both toString methods share this, so every secret shows as the same eight stars whatever its
// length.
const QString mask = QStringLiteral("********");

QString masked(const QString &value)
{
    // An empty value stays empty, so a log still shows that no key was configured.
    return value.isEmpty() ? QString() : mask;
}

} // namespace

QString CloudProjectOptions::toString() const
{
    return QStringLiteral("CloudProjectOptions(apiKey: %1, appId: %2, messagingSenderId: %3, projectId: %4, "
                          "authDomain: %5, storageBucket: %6)")
        .arg(masked(apiKey), appId, messagingSenderId, projectId, authDomain, storageBucket);
}

DeploymentSettings DeploymentSettings::defaults()
{
    DeploymentSettings settings;
    // This is positional aggregate initialisation: the macros must stay in the declaration order
    // of CloudProjectOptions, apiKey first and storageBucket last.
    settings.cloud = {QStringLiteral(VELTARO_DEFAULT_FIREBASE_API_KEY),
                      QStringLiteral(VELTARO_DEFAULT_FIREBASE_APP_ID),
                      QStringLiteral(VELTARO_DEFAULT_FIREBASE_MESSAGING_SENDER_ID),
                      QStringLiteral(VELTARO_DEFAULT_FIREBASE_PROJECT_ID),
                      QStringLiteral(VELTARO_DEFAULT_FIREBASE_AUTH_DOMAIN),
                      QStringLiteral(VELTARO_DEFAULT_FIREBASE_STORAGE_BUCKET)};
    settings.authBaseUrl = QUrl(QStringLiteral("https://identitytoolkit.googleapis.com"));
    settings.secureTokenBaseUrl = QUrl(QStringLiteral("https://securetoken.googleapis.com"));
    settings.firestoreBaseUrl = QUrl(QStringLiteral("https://firestore.googleapis.com"));
    settings.storageBaseUrl = QUrl(QStringLiteral("https://firebasestorage.googleapis.com"));
    settings.functionsBaseUrl = QUrl(QStringLiteral(VELTARO_DEFAULT_FUNCTIONS_BASE_URL));
    settings.updateFeedBucket = QStringLiteral(VELTARO_DEFAULT_UPDATE_FEED_BUCKET);
    settings.accessPointIp = QStringLiteral("192.168.10.50");
    settings.gatewayDefaultHost = QStringLiteral("192.168.20.50");
    return settings;
}

DeploymentSettings DeploymentSettings::fromEnvironment(const QProcessEnvironment &environment)
{
    DeploymentSettings settings = defaults();
    // A variable that is present but empty still overrides, leaving an empty field; only an absent
    // variable keeps the default. Values are trimmed.
    const auto text = [&environment](const char *name, QString &target) {
        const QString key = QString::fromLatin1(name);
        if (environment.contains(key))
            target = environment.value(key).trimmed();
    };
    // The same rule holds for URLs: an empty value yields an empty QUrl rather than the default.
    const auto url = [&environment](const char *name, QUrl &target) {
        const QString key = QString::fromLatin1(name);
        if (environment.contains(key))
            target = QUrl(environment.value(key).trimmed());
    };

    text("VELTARO_FIREBASE_API_KEY", settings.cloud.apiKey);
    text("VELTARO_FIREBASE_APP_ID", settings.cloud.appId);
    text("VELTARO_FIREBASE_MESSAGING_SENDER_ID", settings.cloud.messagingSenderId);
    text("VELTARO_FIREBASE_PROJECT_ID", settings.cloud.projectId);
    text("VELTARO_FIREBASE_AUTH_DOMAIN", settings.cloud.authDomain);
    text("VELTARO_FIREBASE_STORAGE_BUCKET", settings.cloud.storageBucket);
    url("VELTARO_AUTH_BASE_URL", settings.authBaseUrl);
    url("VELTARO_SECURETOKEN_BASE_URL", settings.secureTokenBaseUrl);
    url("VELTARO_FIRESTORE_BASE_URL", settings.firestoreBaseUrl);
    url("VELTARO_STORAGE_BASE_URL", settings.storageBaseUrl);
    url("VELTARO_FUNCTIONS_BASE_URL", settings.functionsBaseUrl);
    text("VELTARO_UPDATE_FEED_BUCKET", settings.updateFeedBucket);
    text("VELTARO_ACCESS_POINT_IP", settings.accessPointIp);
    text("VELTARO_GATEWAY_DEFAULT_HOST", settings.gatewayDefaultHost);

    // Unlike the other variables, an empty or missing token leaves the optional unset, and the
    // value is not trimmed.
    const QString token = environment.value(QStringLiteral("VELTARO_GATEWAY_UPDATE_TOKEN"));
    if (!token.isEmpty())
        settings.gatewayUpdateToken = token;
    // Only the exact text "1" enables it; "true", " 1" or an unset variable all leave it off.
    settings.allowForcedUser =
        environment.value(QStringLiteral("VELTARO_ALLOW_FORCED_USER")) == QLatin1String("1");

    // Presence alone switches discovery to the listed addresses, so an empty variable gives an
    // empty list, not the workstation's own networks. Blank items are dropped after trimming: for
    // example "a, ,b" gives ["a", "b"].
    if (environment.contains(QStringLiteral("VELTARO_DISCOVERY_ADDRESSES"))) {
        QStringList addresses;
        const QStringList parts = environment.value(QStringLiteral("VELTARO_DISCOVERY_ADDRESSES"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (const QString address = part.trimmed(); !address.isEmpty())
                addresses.append(address);
        }
        settings.discoveryAddresses = addresses;
    }
    return settings;
}

QString DeploymentSettings::toString() const
{
    // The first arg call fills %1 to %9, and the second then replaces the lowest markers left, %10
    // to %12. Unset discoveryAddresses prints as "workstation".
    return QStringLiteral(
               "DeploymentSettings(cloud: %1, authBaseUrl: %2, secureTokenBaseUrl: %3, "
               "firestoreBaseUrl: %4, storageBaseUrl: %5, functionsBaseUrl: %6, updateFeedBucket: %7, "
               "gatewayUpdateToken: %8, allowForcedUser: %9, accessPointIp: %10, "
               "gatewayDefaultHost: %11, discoveryAddresses: %12)")
        .arg(cloud.toString(), authBaseUrl.toString(), secureTokenBaseUrl.toString(),
             firestoreBaseUrl.toString(), storageBaseUrl.toString(), functionsBaseUrl.toString(),
             updateFeedBucket, gatewayUpdateToken ? mask : QStringLiteral("none"),
             allowForcedUser ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(accessPointIp, gatewayDefaultHost,
             discoveryAddresses ? QStringLiteral("[%1]").arg(discoveryAddresses->join(QStringLiteral(", ")))
                                : QStringLiteral("workstation"));
}
