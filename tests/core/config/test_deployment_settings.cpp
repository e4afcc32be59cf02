#include "core/config/deployment_settings.h"
#include "support/isolated_user_folders.h"

class TestDeploymentSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void environmentOverridesEveryNetworkTarget()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("VELTARO_ACCESS_POINT_IP"), QStringLiteral("127.0.0.2"));
        environment.insert(QStringLiteral("VELTARO_GATEWAY_DEFAULT_HOST"), QStringLiteral("127.0.0.3"));
        environment.insert(QStringLiteral("VELTARO_DISCOVERY_ADDRESSES"),
                           QStringLiteral(" 127.0.0.1, ,127.0.1.1"));
        environment.insert(QStringLiteral("VELTARO_AUTH_BASE_URL"),
                           QStringLiteral("http://127.0.0.1:9099/auth"));
        environment.insert(QStringLiteral("VELTARO_FIRESTORE_BASE_URL"),
                           QStringLiteral("http://127.0.0.1:8080"));
        environment.insert(QStringLiteral("VELTARO_FIREBASE_PROJECT_ID"), QStringLiteral("veltaro-test"));
        environment.insert(QStringLiteral("VELTARO_GATEWAY_UPDATE_TOKEN"), QStringLiteral("s3cret"));
        environment.insert(QStringLiteral("VELTARO_ALLOW_FORCED_USER"), QStringLiteral("1"));

        const DeploymentSettings settings = DeploymentSettings::fromEnvironment(environment);
        QCOMPARE(settings.accessPointIp, QStringLiteral("127.0.0.2"));
        QCOMPARE(settings.gatewayDefaultHost, QStringLiteral("127.0.0.3"));
        QCOMPARE(settings.discoveryAddresses,
                 (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.1.1")}));
        QCOMPARE(settings.authBaseUrl, QUrl(QStringLiteral("http://127.0.0.1:9099/auth")));
        QCOMPARE(settings.firestoreBaseUrl, QUrl(QStringLiteral("http://127.0.0.1:8080")));
        QCOMPARE(settings.cloud.projectId, QStringLiteral("veltaro-test"));
        QCOMPARE(settings.gatewayUpdateToken, QStringLiteral("s3cret"));
        QVERIFY(settings.allowForcedUser);
        QVERIFY2(!settings.toString().contains(QStringLiteral("s3cret")), qPrintable(settings.toString()));
    }

    void defaultsAreThePracticeInstallation()
    {
        const DeploymentSettings settings = DeploymentSettings::fromEnvironment(QProcessEnvironment());
        QCOMPARE(settings, DeploymentSettings::defaults());
        QCOMPARE(settings.authBaseUrl, QUrl(QStringLiteral("https://identitytoolkit.googleapis.com")));
        QCOMPARE(settings.storageBaseUrl, QUrl(QStringLiteral("https://firebasestorage.googleapis.com")));
        QVERIFY(!settings.discoveryAddresses.has_value());
        QVERIFY(!settings.gatewayUpdateToken.has_value());
        QVERIFY(!settings.allowForcedUser);
    }
};

VELTARO_TEST_MAIN(TestDeploymentSettings)
#include "test_deployment_settings.moc"
