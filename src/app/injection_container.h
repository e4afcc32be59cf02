#pragma once

#include "core/config/deployment_settings.h"

#include <QCoroTask>

class ServiceLocator;

// Fills the service registry feature by feature, each step finished before the next starts.
// Almost everything is a lazy singleton, so the order matters only for what is built during
// start-up: the version service, the two logs, the preference store and the user settings, read
// before the first screen.
class InjectionContainer
{
public:
    static QCoro::Task<> init(ServiceLocator &locator, DeploymentSettings settings);

private:
    static QCoro::Task<> initCore(ServiceLocator &locator, DeploymentSettings settings);
    static QCoro::Task<> initFeatureLog(ServiceLocator &locator);
    static void initFeatureUserSettings(ServiceLocator &locator);
    static void initFeatureAuth(ServiceLocator &locator);
    static void initFeatureApiServer(ServiceLocator &locator);
    static void initFeatureGateway(ServiceLocator &locator);
    static void initFeatureGatewayUpdate(ServiceLocator &locator);
    static void initFeatureGatewayTelemetry(ServiceLocator &locator);
    static void initFeatureConnectivity(ServiceLocator &locator);
    static void initFeaturePatient(ServiceLocator &locator);
    static void initFeatureMedia(ServiceLocator &locator);
    static void initFeatureLiveImport(ServiceLocator &locator);
    static void initFeatureHome(ServiceLocator &locator);
    static void initFeatureRealtime(ServiceLocator &locator);
    static void initFeatureOcr(ServiceLocator &locator);
    static void initFeatureExternalSourceCapture(ServiceLocator &locator);
    static void registerRealTimeChannel(ServiceLocator &locator);
    // The method channels and the plug-ins that serve them; AppStartup loads the plug-ins.
    static void initHost(ServiceLocator &locator);
    static QCoro::Task<> initExternal(ServiceLocator &locator);
    static void registerCloud(ServiceLocator &locator);
};
