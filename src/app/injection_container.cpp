/*
 * Fills the ServiceLocator for the whole client through InjectionContainer::init, which AppStartup
 * awaits before any window exists. Most entries are lazy singletons: their factory runs on the
 * first get and resolves its own collaborators then. Such entries may be registered in any order,
 * as long as nothing looks them up during init. Entries registered with registerFactory build a
 * new object on every get, and registerSingleton stores an object made on the spot. The few
 * lookups made inside init itself fix the order of the steps: ErrorTextSources, IProcessLauncher,
 * PlatformPrograms, SessionStateRegistry and UserSettingsNotifier.
 */
#include "app/injection_container.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_config.h"
#include "core/cloud/cloud_functions_client.h"
#include "core/cloud/cloud_storage_client.h"
#include "core/cloud/firestore_client.h"
#include "core/config/app_session_config.h"
#include "core/di/http_client_builders.h"
#include "core/di/service_locator.h"
#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_loader.h"
#include "core/log/log_names.h"
#include "core/presentation/helpers/error_text_sources.h"
#include "core/presentation/routes/app_routes.h"
#include "core/presentation/widgets/picture_view.h"
#include "core/services/device_id_service.h"
#include "core/services/fallback_secure_store.h"
#include "core/services/file_dialog_service.h"
#include "core/services/file_system_service.h"
#include "core/services/keychain_secure_store.h"
#include "core/services/platform_adaptation_service.h"
#include "core/services/platform_programs.h"
#include "core/services/preference_store.h"
#include "core/services/process_launcher.h"
#include "core/services/version_service.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_check_heartbeat_application_service.h"
#include "features/api_server/application/api_server_heartbeat_controller.h"
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"
#include "features/api_server/application/api_server_web_socket_heartbeat_controller.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_impl.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_router.h"
#include "features/api_server/data/local_network_addresses.h"
#include "features/api_server/data/repositories/api_server_repository_impl.h"
#include "features/api_server/data/repositories/server_discovery_repository_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"
#include "features/api_server/domain/usecases/init_user_use_case.h"
#include "features/api_server/presentation/api_server_error_texts.h"
#include "features/api_server/presentation/demo_mode_intro_page.h"
#include "features/api_server/presentation/search_server_page.h"
#include "features/auth/data/auth_data_source_impl.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/delete_account_use_case.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/login_use_case.h"
#include "features/auth/domain/login_with_saved_token_use_case.h"
#include "features/auth/domain/logout_use_case.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/session_state_registry.h"
#include "features/connectivity/application/access_point_check_heartbeat_application_service.h"
#include "features/connectivity/application/access_point_heartbeat_controller.h"
#include "features/connectivity/application/connectivity_service.h"
#include "features/connectivity/application/gateway_log_file_saver.h"
#include "features/connectivity/data/access_point_repository_impl.h"
#include "features/connectivity/domain/usecases/is_reachable_use_case.h"
#include "features/external_source_capture/data/datasources/win_external_source_capture_data_source_impl.h"
#include "features/external_source_capture/data/repositories/external_source_capture_repository_impl.h"
#include "features/external_source_capture/data/services/source_capture_service_impl.h"
#include "features/external_source_capture/domain/usecases/capture_and_crop_use_case.h"
#include "features/external_source_capture/domain/usecases/capture_window_png_use_case.h"
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"
#include "features/external_source_capture/domain/usecases/list_running_apps_use_case.h"
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/load_target_app_use_case.h"
#include "features/external_source_capture/domain/usecases/match_patient_from_capture_ocr_use_case.h"
#include "features/external_source_capture/domain/usecases/open_screen_capture_settings_use_case.h"
#include "features/external_source_capture/domain/usecases/save_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/save_target_app_use_case.h"
#include "features/gateway/application/gateway_fleet_telemetry_application_service.h"
#include "features/gateway/application/gateway_heartbeat_controller.h"
#include "features/gateway/application/gateway_ota_application_service.h"
#include "features/gateway/application/gateway_session_host_service.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "features/gateway/data/datasources/gateway_remote_data_source_impl.h"
#include "features/gateway/data/repositories/gateway_fleet_telemetry_repository_impl.h"
#include "features/gateway/data/repositories/gateway_ota_repository_impl.h"
#include "features/gateway/data/repositories/gateway_repository_impl.h"
#include "features/gateway/domain/usecases/delete_camera_file_use_case.h"
#include "features/gateway/domain/usecases/download_camera_file_use_case.h"
#include "features/gateway/domain/usecases/get_camera_files_use_case.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"
#include "features/gateway/domain/usecases/get_log_files_use_case.h"
#include "features/home/presentation/home_page.h"
#include "features/live_import/application/gateway_media_sync_application_service.h"
#include "features/log/data/cloud_log_sink.h"
#include "features/log/data/log_repository_impl.h"
#include "features/log/domain/open_latest_log_file_use_case.h"
#include "features/log/domain/open_logs_folder_use_case.h"
#include "features/media/application/media_application_service.h"
#include "features/media/domain/usecases/delete_media_use_case.h"
#include "features/media/domain/usecases/download_media_preview_use_case.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"
#include "features/media/domain/usecases/upload_edited_media_use_case.h"
#include "features/media/domain/usecases/upload_media_use_case.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/services/comparison_export_service.h"
#include "features/media/presentation/services/media_clipboard_service.h"
#include "features/media/presentation/services/mobile_media_service.h"
#include "features/ocr/data/datasources/win_ocr_data_source_impl.h"
#include "features/ocr/data/repositories/ocr_repository_impl.h"
#include "features/ocr/domain/usecases/clean_ocr_text_for_patient_name_use_case.h"
#include "features/ocr/domain/usecases/get_raw_ocr_text_use_case.h"
#include "features/ocr/domain/usecases/match_patient_from_ocr_text_use_case.h"
#include "features/patient/application/patient_application_service.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/patient_local_update_service.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "features/patient/domain/usecases/delete_patient_use_case.h"
#include "features/patient/domain/usecases/get_patients_use_case.h"
#include "features/patient/domain/usecases/notify_patient_closed_use_case.h"
#include "features/patient/domain/usecases/notify_patient_opened_use_case.h"
#include "features/patient/domain/usecases/update_patient_use_case.h"
#include "features/patient/presentation/controllers/patient_controller.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"
#include "features/realtime/presentation/web_socket_event_feedback.h"
#include "features/user_settings/data/repositories/user_settings_repository_impl.h"
#include "features/user_settings/domain/load_user_settings_use_case.h"
#include "features/user_settings/domain/save_user_settings_use_case.h"
#include "features/user_settings/presentation/user_settings_notifier.h"
#include "host/host_method_channel_invoker.h"
#include "host/method_channel_registry.h"
#include "host/plugin_loader.h"
#include "host/tesseract_ocr_service.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QThread>

QCoro::Task<> InjectionContainer::init(ServiceLocator &locator, DeploymentSettings settings)
{
    // Awaited first. It registers DeploymentSettings, ErrorTextSources and the process launcher,
    // which later steps read at once. It also waits for VersionService::create, whose result has
    // to exist before it can be stored.
    co_await initCore(locator, std::move(settings));
    // Must follow initCore, because it resolves IProcessLauncher and PlatformPrograms immediately
    // to open both log files. Every later factory that asks for a plain ILogRepository gets the
    // main log registered here.
    co_await initFeatureLog(locator);
    // Calls into ErrorTextSources at once, so it needs initCore. The settings notifier itself
    // stays unbuilt until the wait at the end of init.
    initFeatureUserSettings(locator);
    initFeatureAuth(locator);
    // Resolves SessionStateRegistry right away to add its real-time closer, so initFeatureAuth,
    // which registers that registry, has to come before it.
    initFeatureApiServer(locator);
    initFeatureGateway(locator);
    initFeatureGatewayUpdate(locator);
    initFeatureGatewayTelemetry(locator);
    initFeatureConnectivity(locator);
    initFeaturePatient(locator);
    initFeatureMedia(locator);
    initFeatureLiveImport(locator);
    initFeatureHome(locator);
    initFeatureRealtime(locator);
    initFeatureOcr(locator);
    initFeatureExternalSourceCapture(locator);
    // Registers only lazy entries. AppStartup::run resolves the plugin loader after init returns,
    // and that first lookup builds the channel registry and serves the OCR channels.
    initHost(locator);
    // Supplies HttpClient, PreferenceStore and the cloud clients that many factories above name.
    // They can come last only because none of those factories has run yet. The wait below resolves
    // UserSettingsNotifier, then LoadUserSettingsUseCase, then IUserSettingsRepository, then
    // PreferenceStore, so it works only after this step.
    co_await initExternal(locator);
    // Read before any screen shows: the first menu and the first error text depend on them.
    co_await locator.get<UserSettingsNotifier>()->whenLoaded();
}

QCoro::Task<> InjectionContainer::initCore(ServiceLocator &locator, DeploymentSettings settings)
{
    // Stored eagerly so that any factory can read deployment fields directly: allowForcedUser,
    // discoveryAddresses, gatewayDefaultHost, accessPointIp, gatewayUpdateToken and the cloud
    // settings.
    locator.registerSingleton(std::make_shared<DeploymentSettings>(std::move(settings)));
    locator.registerLazySingleton<AppSessionConfig>(
        [](ServiceLocator &) { return std::make_shared<AppSessionConfig>(); });
    // The root state scope; its session-bound holders go with the session reset at logout.
    locator.registerLazySingleton<StateScope>([](ServiceLocator &l) {
        auto scope = std::make_shared<StateScope>();
        // Building the scope also builds SessionStateRegistry and adds a reset to it. The hook
        // holds only a weak_ptr, so the registry does not keep the scope alive. If the scope is
        // already gone when the session resets, lock fails and the hook does nothing.
        l.get<SessionStateRegistry>()->add(QStringLiteral("root state scope"),
                                           [weak = std::weak_ptr<StateScope>(scope)] {
                                               if (const auto held = weak.lock())
                                                   held->discardSession();
                                           });
        return scope;
    });
    // Eager, because initFeatureUserSettings and initFeatureApiServer call into it during init,
    // before any lazy factory could have built it.
    locator.registerSingleton(std::make_shared<ErrorTextSources>());
    // VersionService is made asynchronously. This co_await suspends initCore, and with it init,
    // until the instance exists. CloudLogSink later receives this same instance.
    locator.registerSingleton(co_await VersionService::create());
    // The logs open the folder and the file with these, so they come before the logs.
    locator.registerLazySingleton<IProcessLauncher>(
        [](ServiceLocator &) { return std::make_shared<ProcessLauncher>(); });
    // forThisPlatform fixes the platform's programs once per run. initFeatureLog copies the set,
    // and the connectivity and file-system entries read its ping and textEditor fields.
    locator.registerLazySingleton<PlatformPrograms>([](ServiceLocator &) {
        return std::make_shared<PlatformPrograms>(PlatformPrograms::forThisPlatform());
    });
}

QCoro::Task<> InjectionContainer::initFeatureLog(ServiceLocator &locator)
{
    // Registered before any log exists. This works because the factory asks for ILogRepository
    // only when the use case is first looked up. A plain lookup returns the main log, never the
    // gateway log.
    locator.registerLazySingleton<OpenLogsFolderUseCase>(
        [](ServiceLocator &l) { return std::make_shared<OpenLogsFolderUseCase>(l.get<ILogRepository>()); });
    locator.registerLazySingleton<OpenLatestLogFileUseCase>([](ServiceLocator &l) {
        return std::make_shared<OpenLatestLogFileUseCase>(l.get<ILogRepository>());
    });

    // Resolving these builds both lazy singletons from initCore. The programs are copied by value,
    // so both log repositories receive the same set.
    const auto launcher = locator.get<IProcessLauncher>();
    const PlatformPrograms programs = *locator.get<PlatformPrograms>();
    // The two create calls are awaited one after the other, so the main log file is ready before
    // the gateway log is started.
    const std::shared_ptr<ILogRepository> mainLog =
        co_await LogRepositoryImpl::create(LogNames::mainFile, launcher, programs);
    // Registered without a name. Every plain get<ILogRepository>() in this file, and the reporter
    // that AppStartup installs, reaches this instance.
    locator.registerSingleton<ILogRepository>(mainLog);
    const std::shared_ptr<ILogRepository> gatewayLog =
        co_await LogRepositoryImpl::create(LogNames::gatewayFile, launcher, programs);
    // The same interface under LogNames::gatewayLog. Only lookups that pass that name get the
    // gateway file, as the telemetry and live-import collaborators do.
    locator.registerSingleton<ILogRepository>(gatewayLog, LogNames::gatewayLog);
}

void InjectionContainer::initFeatureUserSettings(ServiceLocator &locator)
{
    // The switch captures the locator by reference and asks it on every call. Until
    // UserSettingsNotifier is registered, the isRegistered check answers false, so error texts
    // leave out HTTP details. After that, the first call builds the notifier and its whole chain
    // down to PreferenceStore.
    locator.get<ErrorTextSources>()->setDetailsSwitch([&locator] {
        return locator.isRegistered<UserSettingsNotifier>() &&
               locator.get<UserSettingsNotifier>()->shouldShowHttpErrorDetails();
    });
    // Built by whichever comes first: that switch or the whenLoaded wait at the end of init. Both
    // use cases it receives share the one lazily built settings repository.
    locator.registerLazySingleton<UserSettingsNotifier>([](ServiceLocator &l) {
        return std::make_shared<UserSettingsNotifier>(l.get<LoadUserSettingsUseCase>(),
                                                      l.get<SaveUserSettingsUseCase>());
    });
    locator.registerLazySingleton<LoadUserSettingsUseCase>([](ServiceLocator &l) {
        return std::make_shared<LoadUserSettingsUseCase>(l.get<IUserSettingsRepository>());
    });
    locator.registerLazySingleton<SaveUserSettingsUseCase>([](ServiceLocator &l) {
        return std::make_shared<SaveUserSettingsUseCase>(l.get<IUserSettingsRepository>());
    });
    // The preference store is registered later, with the external services: lookups happen after start-up.
    locator.registerLazySingleton<IUserSettingsRepository>([](ServiceLocator &l) {
        return std::make_shared<UserSettingsRepositoryImpl>(l.get<PreferenceStore>());
    });
}

void InjectionContainer::initFeatureAuth(ServiceLocator &locator)
{
    // One current-user holder is shared by login, logout, account deletion and the id lookup. A
    // sign-in made through one of these use cases is therefore visible to the others.
    locator.registerLazySingleton<CurrentUserService>(
        [](ServiceLocator &) { return std::make_shared<CurrentUserService>(); });
    locator.registerLazySingleton<LoginUseCase>([](ServiceLocator &l) {
        return std::make_shared<LoginUseCase>(l.get<IAuthRepository>(), l.get<CurrentUserService>());
    });
    locator.registerLazySingleton<LoginWithSavedTokenUseCase>([](ServiceLocator &l) {
        return std::make_shared<LoginWithSavedTokenUseCase>(l.get<IAuthRepository>());
    });
    locator.registerLazySingleton<LogoutUseCase>([](ServiceLocator &l) {
        return std::make_shared<LogoutUseCase>(l.get<IAuthRepository>(), l.get<CurrentUserService>());
    });
    locator.registerLazySingleton<DeleteAccountUseCase>([](ServiceLocator &l) {
        return std::make_shared<DeleteAccountUseCase>(l.get<IAuthRepository>(), l.get<CurrentUserService>());
    });
    // The forced user id file counts only where the deployment allows it.
    locator.registerLazySingleton<GetForcedUserIdUseCase>([](ServiceLocator &l) {
        // The allowForcedUser flag is read once, when the use case is built. Later changes to the
        // settings object do not reach it.
        return std::make_shared<GetForcedUserIdUseCase>(l.get<DeploymentSettings>()->allowForcedUser,
                                                        l.get<ILogRepository>());
    });
    locator.registerLazySingleton<GetCurrentIdUseCase>([](ServiceLocator &l) {
        // Resolves four collaborators: the session config, the forced id, the signed-in user and
        // the auth repository. Its execute() can throw, as the thumbnail factory in
        // initFeatureMedia expects.
        return std::make_shared<GetCurrentIdUseCase>(l.get<AppSessionConfig>(),
                                                     l.get<GetForcedUserIdUseCase>(),
                                                     l.get<CurrentUserService>(), l.get<IAuthRepository>());
    });
    locator.registerLazySingleton<IAuthRepository>(
        [](ServiceLocator &l) { return std::make_shared<AuthRepositoryImpl>(l.get<IAuthDataSource>()); });
    locator.registerLazySingleton<IAuthDataSource>([](ServiceLocator &l) {
        // CloudAuthClient and ISecureStore are registered only later, in registerCloud via
        // initExternal. A lazy entry can still name them here, because this factory runs after
        // init.
        return std::make_shared<AuthDataSourceImpl>(l.get<CloudAuthClient>(), l.get<ISecureStore>());
    });
    // The session-bound state holders register their reset here as they arrive.
    locator.registerLazySingleton<SessionStateRegistry>(
        [](ServiceLocator &) { return std::make_shared<SessionStateRegistry>(); });
}

void InjectionContainer::initFeatureApiServer(ServiceLocator &locator)
{
    // Adds the server's error texts to the shared ErrorTextSources at once. This is why
    // ErrorTextSources is an eager singleton from initCore.
    locator.get<ErrorTextSources>()->add(std::make_shared<ApiServerErrorTexts>());
    // Stateless wrappers: every lookup makes one, all of them reach the same data source.
    locator.registerFactory<IApiServerRepository>([](ServiceLocator &l) {
        // For example, two use cases that each call get<IApiServerRepository>() receive two
        // ApiServerRepositoryImpl objects, but both wrap the single router registered below.
        return std::make_shared<ApiServerRepositoryImpl>(l.get<IApiServerRemoteDataSource>());
    });
    locator.registerLazySingleton<ApiServerConfig>(
        [](ServiceLocator &) { return std::make_shared<ApiServerConfig>(); });
    locator.registerLazySingleton<ApiServerRemoteDataSourceImpl>([](ServiceLocator &l) {
        // Its HttpClient comes from the factory in initExternal. Because this entry is a lazy
        // singleton, that client is built once, on first use.
        return std::make_shared<ApiServerRemoteDataSourceImpl>(
            l.get<HttpClient>(), l.get<ApiServerConfig>(), l.get<ILogRepository>(), l.get<DeviceIdService>());
    });
    locator.registerLazySingleton<DiscoverServerUseCase>([](ServiceLocator &l) {
        return std::make_shared<DiscoverServerUseCase>(l.get<IServerDiscoveryRepository>());
    });
    locator.registerLazySingleton<InitUserUseCase>(
        [](ServiceLocator &l) { return std::make_shared<InitUserUseCase>(l.get<IApiServerRepository>()); });
    locator.registerLazySingleton<IServerDiscoveryRepository>([](ServiceLocator &l) {
        // The LocalNetworkAddresses made from the deployment's discoveryAddresses is created along
        // with the repository and is not registered anywhere.
        return std::make_shared<ServerDiscoveryRepositoryImpl>(
            l.get<PreferenceStore>(),
            std::make_shared<LocalNetworkAddresses>(l.get<DeploymentSettings>()->discoveryAddresses));
    });
    // Every call goes to the live server or to the demo sample, as the session mode says at that call.
    locator.registerLazySingleton<IApiServerRemoteDataSource>([](ServiceLocator &l) {
        // The router holds both data-source singletons at once. A change of session mode switches
        // which one serves the next call, without rebuilding either.
        return std::make_shared<ApiServerRemoteDataSourceRouter>(l.get<AppSessionConfig>(),
                                                                 l.get<ApiServerRemoteDataSourceImpl>(),
                                                                 l.get<ApiServerDemoDataSourceImpl>());
    });
    locator.registerLazySingleton<ApiServerDemoDataSourceImpl>(
        [](ServiceLocator &) { return std::make_shared<ApiServerDemoDataSourceImpl>(); });
    locator.registerLazySingleton<DemoModeSessionService>([](ServiceLocator &l) {
        // Holds the same demo data source, ApiServerConfig and real-time service as the rest of
        // the feature. Because it also takes LogoutUseCase, building it builds the auth repository
        // chain.
        return std::make_shared<DemoModeSessionService>(
            l.get<AppSessionConfig>(), l.get<ApiServerConfig>(), l.get<ApiServerDemoDataSourceImpl>(),
            l.get<CurrentUserService>(), l.get<LogoutUseCase>(), l.get<ApiServerWebSocketService>());
    });
    // Shares this step's ordering rule, because its closer is added to SessionStateRegistry at
    // once.
    registerRealTimeChannel(locator);
}

// The server's heartbeats and the real-time channel; logout closes the channel before the
// session's pages go.
void InjectionContainer::registerRealTimeChannel(ServiceLocator &locator)
{
    // One real-time channel serves the whole client. The web-socket sync and event managers, the
    // web-socket heartbeat service, the demo session service and the closer below all resolve this
    // same instance.
    locator.registerLazySingleton<ApiServerWebSocketService>([](ServiceLocator &l) {
        return std::make_shared<ApiServerWebSocketService>(
            l.get<ApiServerConfig>(), l.get<AppSessionConfig>(), l.get<GetCurrentIdUseCase>(),
            l.get<ILogRepository>());
    });
    locator.registerLazySingleton<ApiServerHeartbeatController>(
        [](ServiceLocator &) { return std::make_shared<ApiServerHeartbeatController>(); });
    locator.registerLazySingleton<ApiServerCheckHeartbeatApplicationService>([](ServiceLocator &l) {
        return std::make_shared<ApiServerCheckHeartbeatApplicationService>(
            l.get<ApiServerConfig>(), l.get<IApiServerRepository>(), l.get<ApiServerHeartbeatController>());
    });
    locator.registerLazySingleton<ApiServerWebSocketHeartbeatController>(
        [](ServiceLocator &) { return std::make_shared<ApiServerWebSocketHeartbeatController>(); });
    // Shares the single web-socket service with the rest of the feature. It also holds the
    // web-socket heartbeat controller registered just above.
    locator.registerLazySingleton<ApiServerWebSocketCheckHeartbeatService>([](ServiceLocator &l) {
        return std::make_shared<ApiServerWebSocketCheckHeartbeatService>(
            l.get<ApiServerConfig>(), l.get<AppSessionConfig>(), l.get<ApiServerWebSocketService>(),
            l.get<ApiServerWebSocketHeartbeatController>());
    });
    // The closer is added now, during init, but it looks the service up only when it runs. If no
    // channel was ever built, that lookup builds one and then disconnects it.
    locator.get<SessionStateRegistry>()->addCloser(QStringLiteral("real-time channel"), [&locator] {
        locator.get<ApiServerWebSocketService>()->disconnect();
    });
}

namespace {
// Use cases that only forward to their feature's repository, each built from it alone.
template <typename Repository, typename... UseCases> void registerForwardingUseCases(ServiceLocator &locator)
{
    (locator.registerLazySingleton<UseCases>(
         [](ServiceLocator &l) { return std::make_shared<UseCases>(l.get<Repository>()); }),
     ...);
}
} // namespace

// The capture gateway's client. Its host is the deployment's default until the session overrides it.
void InjectionContainer::initFeatureGateway(ServiceLocator &locator)
{
    // The gateway data source receives this host service rather than a fixed address. The service
    // starts from the deployment's gatewayDefaultHost.
    locator.registerLazySingleton<GatewaySessionHostService>([](ServiceLocator &l) {
        return std::make_shared<GatewaySessionHostService>(l.get<DeploymentSettings>()->gatewayDefaultHost);
    });
    locator.registerLazySingleton<IGatewayRemoteDataSource>([](ServiceLocator &l) {
        // buildGatewayHttpClient is called once, when the data source is first built, and is given
        // the locator to draw on.
        return std::make_shared<GatewayRemoteDataSourceImpl>(buildGatewayHttpClient(l),
                                                             l.get<GatewaySessionHostService>());
    });
    locator.registerLazySingleton<IGatewayRepository>([](ServiceLocator &l) {
        return std::make_shared<GatewayRepositoryImpl>(l.get<IGatewayRemoteDataSource>());
    });
    // The fold expression expands once per listed type. Here that makes six lazy singletons, each
    // built from the one IGatewayRepository.
    registerForwardingUseCases<IGatewayRepository, GetGatewayInfoUseCase, GetCameraFilesUseCase,
                               DownloadCameraFileUseCase, DeleteCameraFileUseCase, GetLogFilesUseCase,
                               GetLatestLogFileUseCase>(locator);
}

// The gateway's fleet telemetry. Its document client logs nothing by itself: the telemetry's
// failures belong in the gateway log at debug level, not among the main log's errors.
void InjectionContainer::initFeatureGatewayTelemetry(ServiceLocator &locator)
{
    locator.registerLazySingleton<IGatewayFleetTelemetryRepository>([](ServiceLocator &l) {
        // This FirestoreClient is made for the repository alone and never registered. It is a
        // separate object from the shared FirestoreClient in registerCloud.
        return std::make_shared<GatewayFleetTelemetryRepositoryImpl>(std::make_shared<FirestoreClient>(
            buildCloudHttpClient(nullptr), *l.get<CloudConfig>(), l.get<CloudAuthClient>()));
    });
    locator.registerLazySingleton<GatewayFleetTelemetryApplicationService>([](ServiceLocator &l) {
        return std::make_shared<GatewayFleetTelemetryApplicationService>(
            GatewayFleetTelemetryApplicationService::Collaborators{
                .repository = l.get<IGatewayFleetTelemetryRepository>(),
                .auth = l.get<CloudAuthClient>(),
                .log = l.get<ILogRepository>(LogNames::gatewayLog)});
    });
    // The interface resolves to the same object as GatewayFleetTelemetryApplicationService, not to
    // a second instance. The live-import service reports through this alias.
    locator.registerLazySingleton<IGatewayTelemetryReporter>(
        [](ServiceLocator &l) { return l.get<GatewayFleetTelemetryApplicationService>(); });
}

// The gateway's software update. Its notifier is also the media sync's update gate: one holder
// of the update status for the whole process.
void InjectionContainer::initFeatureGatewayUpdate(ServiceLocator &locator)
{
    locator.registerLazySingleton<IGatewayOtaRepository>([](ServiceLocator &l) {
        // Uses the shared FirestoreClient and CloudStorageClient from registerCloud and the
        // gateway data source. It also takes the deployment's gatewayUpdateToken.
        return std::make_shared<GatewayOtaRepositoryImpl>(
            l.get<FirestoreClient>(), l.get<CloudStorageClient>(), l.get<IGatewayRemoteDataSource>(),
            l.get<DeploymentSettings>()->gatewayUpdateToken);
    });
    locator.registerLazySingleton<GatewayOtaApplicationService>([](ServiceLocator &l) {
        return std::make_shared<GatewayOtaApplicationService>(l.get<IGatewayOtaRepository>(),
                                                              l.get<GetGatewayInfoUseCase>());
    });
    locator.registerLazySingleton<GatewayOtaNotifier>([](ServiceLocator &l) {
        // Reads gatewayHeartbeatProvider from the root StateScope once, at construction. Building
        // the notifier therefore also builds the scope and adds its session reset.
        return std::make_shared<GatewayOtaNotifier>(l.get<GatewayOtaApplicationService>(),
                                                    l.get<StateScope>()->read(gatewayHeartbeatProvider()));
    });
    // The same alias pattern as the telemetry reporter: IGatewayUpdateGate and GatewayOtaNotifier
    // are one object.
    locator.registerLazySingleton<IGatewayUpdateGate>(
        [](ServiceLocator &l) { return l.get<GatewayOtaNotifier>(); });
}

void InjectionContainer::initFeatureConnectivity(ServiceLocator &locator)
{
    locator.registerLazySingleton<GatewayHeartbeatController>(
        [](ServiceLocator &) { return std::make_shared<GatewayHeartbeatController>(); });
    locator.registerLazySingleton<IAccessPointRepository>([](ServiceLocator &l) {
        // The repository pings with the platform's ping program. IsReachableUseCase below pins the
        // target to the deployment's accessPointIp.
        return std::make_shared<AccessPointRepositoryImpl>(l.get<PlatformPrograms>()->ping,
                                                           l.get<ILogRepository>());
    });
    locator.registerLazySingleton<IsReachableUseCase>([](ServiceLocator &l) {
        return std::make_shared<IsReachableUseCase>(l.get<IAccessPointRepository>(),
                                                    l.get<DeploymentSettings>()->accessPointIp);
    });
    locator.registerLazySingleton<AccessPointHeartbeatController>(
        [](ServiceLocator &) { return std::make_shared<AccessPointHeartbeatController>(); });
    locator.registerLazySingleton<AccessPointCheckHeartbeatApplicationService>([](ServiceLocator &l) {
        return std::make_shared<AccessPointCheckHeartbeatApplicationService>(
            l.get<IsReachableUseCase>(), l.get<AccessPointHeartbeatController>());
    });
    locator.registerLazySingleton<ConnectivityService>(
        [](ServiceLocator &) { return std::make_shared<ConnectivityService>(); });
    locator.registerLazySingleton<GatewayLogFileSaver>([](ServiceLocator &l) {
        // Gets the shared process launcher and the platform's textEditor program.
        return std::make_shared<GatewayLogFileSaver>(l.get<IProcessLauncher>(),
                                                     l.get<PlatformPrograms>()->textEditor);
    });
}

namespace {
// The use cases of the practice server all hold the same two collaborators.
template <typename UseCase> void registerServerUseCase(ServiceLocator &locator)
{
    locator.registerLazySingleton<UseCase>([](ServiceLocator &l) {
        // Each use case built this way gets its own IApiServerRepository wrapper from the factory,
        // plus the main log.
        return std::make_shared<UseCase>(l.get<IApiServerRepository>(), l.get<ILogRepository>());
    });
}
} // namespace

void InjectionContainer::initFeaturePatient(ServiceLocator &locator)
{
    registerServerUseCase<GetPatientsUseCase>(locator);
    registerServerUseCase<CreatePatientUseCase>(locator);
    registerServerUseCase<UpdatePatientUseCase>(locator);
    registerServerUseCase<DeletePatientUseCase>(locator);
    registerServerUseCase<NotifyPatientOpenedUseCase>(locator);
    registerServerUseCase<NotifyPatientClosedUseCase>(locator);
    locator.registerLazySingleton<PatientCurrentController>(
        [](ServiceLocator &) { return std::make_shared<PatientCurrentController>(); });
    // Creation, deletion and updates go through the same PatientCurrentController. The local
    // update service, the real-time handler and the live-import service hold that same controller.
    locator.registerLazySingleton<PatientApplicationService>([](ServiceLocator &l) {
        return std::make_shared<PatientApplicationService>(
            l.get<CreatePatientUseCase>(), l.get<DeletePatientUseCase>(), l.get<UpdatePatientUseCase>(),
            l.get<PatientCurrentController>());
    });
    locator.registerLazySingleton<PatientLocalUpdateService>([](ServiceLocator &l) {
        return std::make_shared<PatientLocalUpdateService>(l.get<PatientCurrentController>());
    });
    // A factory, so every page that asks for a PatientController gets a fresh one. The services
    // behind it are shared. IPatientPhotoCounter is registered only in initFeatureMedia, which is
    // harmless because this runs after init.
    locator.registerFactory<PatientController>([](ServiceLocator &l) {
        return std::make_shared<PatientController>(
            l.get<PatientApplicationService>(), l.get<IPatientPhotoCounter>(), l.get<GetCurrentIdUseCase>());
    });
}

void InjectionContainer::initFeatureMedia(ServiceLocator &locator)
{
    registerServerUseCase<GetMediasUseCase>(locator);
    registerServerUseCase<UploadMediaUseCase>(locator);
    registerServerUseCase<UploadEditedMediaUseCase>(locator);
    registerServerUseCase<DeleteMediaUseCase>(locator);
    registerServerUseCase<DownloadMediaPreviewUseCase>(locator);
    registerServerUseCase<DownloadMediaRawUseCase>(locator);
    registerServerUseCase<GetMediaUrlUseCase>(locator);
    // The patient delete dialog counts what goes with the patient.
    locator.registerLazySingleton<IPatientPhotoCounter>(
        [](ServiceLocator &l) { return l.get<GetMediasUseCase>(); });
    // One picture loader for every view: pictures are fetched once per address and kept on disk,
    // decoded ones in memory; demo addresses come from the demo sample.
    locator.registerLazySingleton<PictureLoader>([](ServiceLocator &l) {
        // The disk cache fetches with an HttpClient from buildDefaultHttpClient(l). The demo
        // lambda captures the locator and resolves ApiServerDemoDataSourceImpl on each call, so
        // building the loader does not build the demo source.
        return std::make_shared<PictureLoader>(
            std::make_shared<PictureFileCache>(buildDefaultHttpClient(l)),
            std::make_shared<DecodedPictureCache>(),
            [&l](const QString &url) { return l.get<ApiServerDemoDataSourceImpl>()->bytesForUrl(url); });
    });
    locator.registerLazySingleton<LoadMediaImageBytesUseCase>([](ServiceLocator &l) {
        return std::make_shared<LoadMediaImageBytesUseCase>(l.get<PictureLoader>());
    });
    locator.registerLazySingleton<MediaClipboardService>(
        [](ServiceLocator &) { return std::make_shared<MediaClipboardService>(); });
    locator.registerLazySingleton<MobileMediaService>(
        [](ServiceLocator &l) { return std::make_shared<MobileMediaService>(l.get<IFileDialogService>()); });
    locator.registerLazySingleton<ComparisonExportService>([](ServiceLocator &l) {
        return std::make_shared<ComparisonExportService>(l.get<IFileDialogService>(),
                                                         l.get<MediaClipboardService>());
    });
    locator.registerFactory<MediaController>([](ServiceLocator &l) {
        // The delete dialog shows the picture's thumbnail through the shared picture loader.
        MediaController::ThumbnailFactory thumbnail = [&l](const MediaEntity &media, const QString &patientId,
                                                           QWidget *parent) -> QWidget * {
            // The view is created before the try. A failing id or URL lookup therefore still
            // returns a PictureView owned by the parent, just without a URL.
            auto *view = new PictureView(l.get<PictureLoader>(), parent);
            try {
                // execute() can throw. Any std::exception from it or from the URL lookup is
                // swallowed below.
                const QString userId = l.get<GetCurrentIdUseCase>()->execute();
                view->setUrl(l.get<GetMediaUrlUseCase>()->getThumbnailUrl(media, patientId, userId));
            } catch (const std::exception &) {
                // Signed out meanwhile: the dialog keeps its grey square.
            }
            return view;
        };
        // The thumbnail lambda is moved into each new controller. All controllers still draw their
        // views from the one PictureLoader.
        return std::make_shared<MediaController>(
            l.get<DownloadMediaRawUseCase>(), l.get<DownloadMediaPreviewUseCase>(),
            l.get<MediaApplicationService>(), l.get<MediaClipboardService>(), l.get<IFileDialogService>(),
            l.get<FileSystemService>(), l.get<ILogRepository>(), l.get<GetCurrentIdUseCase>(),
            std::move(thumbnail));
    });
    locator.registerLazySingleton<MediaApplicationService>([](ServiceLocator &l) {
        // Holds PatientLocalUpdateService, and through it the same PatientCurrentController as the
        // patient side.
        return std::make_shared<MediaApplicationService>(
            l.get<UploadMediaUseCase>(), l.get<UploadEditedMediaUseCase>(), l.get<DeleteMediaUseCase>(),
            l.get<PatientLocalUpdateService>());
    });
}

// The pages that features open across feature lines.
void InjectionContainer::initFeatureLiveImport(ServiceLocator &locator)
{
    locator.registerLazySingleton<GatewayMediaSyncApplicationService>([](ServiceLocator &l) {
        // Gathers eleven collaborators by name. The update gate and the telemetry reporter resolve
        // to the GatewayOtaNotifier and GatewayFleetTelemetryApplicationService singletons, and
        // .log asks for the named gateway log.
        return std::make_shared<GatewayMediaSyncApplicationService>(
            GatewayMediaSyncApplicationService::Collaborators{
                .session = l.get<AppSessionConfig>(),
                .updateGate = l.get<IGatewayUpdateGate>(),
                .currentId = l.get<GetCurrentIdUseCase>(),
                .gateway = l.get<IGatewayRepository>(),
                .heartbeat = l.get<GatewayHeartbeatController>(),
                .telemetry = l.get<IGatewayTelemetryReporter>(),
                .currentPatient = l.get<PatientCurrentController>(),
                .serverConfig = l.get<ApiServerConfig>(),
                .server = l.get<IApiServerRepository>(),
                .media = l.get<MediaApplicationService>(),
                .log = l.get<ILogRepository>(LogNames::gatewayLog),
            });
    });
}

void InjectionContainer::initFeatureHome(ServiceLocator &locator)
{
    // The route table is built eagerly and stored as a singleton. Each entry makes a new page
    // every time its route is built.
    auto routes = std::make_shared<AppRoutes>();
    routes->define(AppRoute::login, [](const QString &) { return new LoginPage(); });
    routes->define(AppRoute::serverSearch, [](const QString &) { return new SearchServerPage(); });
    routes->define(AppRoute::demoIntro, [](const QString &) { return new DemoModeIntroPage(); });
    // Only the home route uses its argument, the user id. The other routes ignore it.
    routes->define(AppRoute::home, [](const QString &userId) { return new HomePage(userId); });
    locator.registerSingleton(std::move(routes));
}

void InjectionContainer::initFeatureRealtime(ServiceLocator &locator)
{
    locator.registerLazySingleton<IWebSocketEventFeedback>(
        [](ServiceLocator &) { return std::make_shared<WebSocketEventFeedback>(); });
    locator.registerLazySingleton<ApiServerWebSocketEventHandler>([](ServiceLocator &l) {
        // Shares PatientCurrentController, GetMediaUrlUseCase and the one PictureLoader with the
        // patient and media features.
        return std::make_shared<ApiServerWebSocketEventHandler>(ApiServerWebSocketEventHandler::Collaborators{
            .log = l.get<ILogRepository>(),
            .currentPatient = l.get<PatientCurrentController>(),
            .deviceIds = l.get<DeviceIdService>(),
            .mediaUrls = l.get<GetMediaUrlUseCase>(),
            .currentId = l.get<GetCurrentIdUseCase>(),
            .feedback = l.get<IWebSocketEventFeedback>(),
            .pictures = l.get<PictureLoader>(),
        });
    });
}

// The cloud project: one signed-in session shared by every cloud client. The log's own document
// client has no error interceptor, so that a failing log write cannot log itself again.
void InjectionContainer::registerCloud(ServiceLocator &locator)
{
    locator.registerLazySingleton<CloudConfig>([](ServiceLocator &l) {
        // Built from DeploymentSettings on first lookup. AppStartup::setupFirebase checks
        // isConfigured before it attaches the cloud sink or restores the session.
        return std::make_shared<CloudConfig>(
            CloudConfig::fromDeploymentSettings(*l.get<DeploymentSettings>()));
    });
    // Without a platform keychain, credentials live in memory for the run (logged once).
    locator.registerLazySingleton<ISecureStore>([](ServiceLocator &l) {
        // The fallback store wraps the keychain store and receives the main log.
        return std::make_shared<FallbackSecureStore>(std::make_shared<KeychainSecureStore>(),
                                                     l.get<ILogRepository>());
    });
    locator.registerLazySingleton<CloudAuthClient>([](ServiceLocator &l) {
        // Each cloud client gets its own HttpClient from buildCloudHttpClient with the main log.
        // All of them hold the one CloudAuthClient built here.
        return std::make_shared<CloudAuthClient>(buildCloudHttpClient(l.get<ILogRepository>()),
                                                 *l.get<CloudConfig>(), l.get<ISecureStore>());
    });
    locator.registerLazySingleton<FirestoreClient>([](ServiceLocator &l) {
        return std::make_shared<FirestoreClient>(buildCloudHttpClient(l.get<ILogRepository>()),
                                                 *l.get<CloudConfig>(), l.get<CloudAuthClient>());
    });
    locator.registerLazySingleton<CloudStorageClient>([](ServiceLocator &l) {
        return std::make_shared<CloudStorageClient>(buildCloudHttpClient(l.get<ILogRepository>()),
                                                    *l.get<CloudConfig>(), l.get<CloudAuthClient>());
    });
    locator.registerLazySingleton<CloudFunctionsClient>([](ServiceLocator &l) {
        return std::make_shared<CloudFunctionsClient>(buildCloudHttpClient(l.get<ILogRepository>()),
                                                      *l.get<CloudConfig>(), l.get<CloudAuthClient>());
    });
    locator.registerLazySingleton<CloudLogSink>([](ServiceLocator &l) {
        // A second FirestoreClient, distinct from the registered one. It still uses the shared
        // CloudAuthClient and the VersionService stored in initCore.
        auto firestore = std::make_shared<FirestoreClient>(buildCloudHttpClient(nullptr),
                                                           *l.get<CloudConfig>(), l.get<CloudAuthClient>());
        return std::make_shared<CloudLogSink>(std::move(firestore), l.get<CloudAuthClient>(),
                                              l.get<VersionService>());
    });
}

void InjectionContainer::initFeatureOcr(ServiceLocator &locator)
{
    locator.registerLazySingleton<IOcrRemoteDataSource>([](ServiceLocator &l) {
        // Reaches the OCR channels through IMethodChannelInvoker, which wraps the
        // MethodChannelRegistry built in initHost.
        return std::make_shared<WinOcrDataSourceImpl>(l.get<IMethodChannelInvoker>(),
                                                      l.get<ILogRepository>());
    });
    locator.registerLazySingleton<IOcrRepository>(
        [](ServiceLocator &l) { return std::make_shared<OcrRepositoryImpl>(l.get<IOcrRemoteDataSource>()); });
    registerForwardingUseCases<IOcrRepository, GetRawOcrTextUseCase, CleanOcrTextForPatientNameUseCase>(
        locator);
    // Takes no collaborators. It only works on the text it is given.
    locator.registerLazySingleton<MatchPatientFromOcrTextUseCase>(
        [](ServiceLocator &) { return std::make_shared<MatchPatientFromOcrTextUseCase>(); });
}

namespace {
// The display scale of the client's main window, which sets how large a fully shown target window
// must be: the active window, else the first visible top-level one, else the application's.
double mainViewPixelRatio()
{
    // qobject_cast yields null when no application object exists or the object is a plain
    // QCoreApplication. In that case the ratio falls back to 1.0.
    const auto *application = qobject_cast<const QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return 1.0;
    // Only a QApplication has widgets. A plain QGuiApplication goes straight to the
    // application-wide ratio.
    if (qobject_cast<const QApplication *>(application)) {
        if (const QWidget *active = QApplication::activeWindow())
            return active->devicePixelRatioF();
        // Hidden top-level widgets are skipped. For example, with no active window, a hidden first
        // widget and a visible second one on a screen of ratio 2, the function returns 2.0.
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                return widget->devicePixelRatioF();
        }
    }
    // Reached when no widget is active or visible, or when there are no widgets at all.
    return application->devicePixelRatio();
}
} // namespace

void InjectionContainer::initFeatureExternalSourceCapture(ServiceLocator &locator)
{
    locator.registerLazySingleton<IExternalSourceCaptureDataSource>([](ServiceLocator &l) {
        return std::make_shared<WinExternalSourceCaptureDataSourceImpl>(l.get<IMethodChannelInvoker>(),
                                                                        l.get<ILogRepository>());
    });
    // Gets the capture data source together with PreferenceStore.
    locator.registerLazySingleton<IExternalSourceCaptureRepository>([](ServiceLocator &l) {
        return std::make_shared<ExternalSourceCaptureRepositoryImpl>(
            l.get<IExternalSourceCaptureDataSource>(), l.get<PreferenceStore>());
    });
    locator.registerLazySingleton<ISourceCaptureService>(
        [](ServiceLocator &) { return std::make_shared<SourceCaptureServiceImpl>(); });
    // Here the fold makes eight lazy singletons, each built from the one
    // IExternalSourceCaptureRepository.
    registerForwardingUseCases<IExternalSourceCaptureRepository, ListRunningAppsUseCase, LoadTargetAppUseCase,
                               SaveTargetAppUseCase, LoadCaptureAreaUseCase, SaveCaptureAreaUseCase,
                               CaptureWindowPngUseCase, HasScreenCapturePermissionUseCase,
                               OpenScreenCaptureSettingsUseCase>(locator);
    locator.registerLazySingleton<CaptureAndCropUseCase>([](ServiceLocator &l) {
        // The use case receives the function itself, not a number. The ratio is whatever
        // mainViewPixelRatio returns when the use case calls it, not its value at registration.
        return std::make_shared<CaptureAndCropUseCase>(l.get<IExternalSourceCaptureRepository>(),
                                                       l.get<ISourceCaptureService>(), &mainViewPixelRatio);
    });
    locator.registerLazySingleton<MatchPatientFromCaptureOcrUseCase>([](ServiceLocator &l) {
        // The six steps are resolved once, when this use case is built. It also receives the main
        // log and QDir::tempPath().
        return std::make_shared<MatchPatientFromCaptureOcrUseCase>(
            MatchPatientFromCaptureOcrUseCase::Steps{
                .hasPermission = l.get<HasScreenCapturePermissionUseCase>(),
                .loadTargetApp = l.get<LoadTargetAppUseCase>(),
                .loadCaptureArea = l.get<LoadCaptureAreaUseCase>(),
                .captureAndCrop = l.get<CaptureAndCropUseCase>(),
                .getRawOcrText = l.get<GetRawOcrTextUseCase>(),
                .matchPatient = l.get<MatchPatientFromOcrTextUseCase>(),
            },
            l.get<ILogRepository>(), QDir::tempPath());
    });
}

void InjectionContainer::initHost(ServiceLocator &locator)
{
    // The host's own channels come with the registry: whoever reaches a channel finds them served.
    // Serving costs nothing; the recognition engines load on the first call.
    locator.registerLazySingleton<MethodChannelRegistry>([](ServiceLocator &l) {
        // Building the registry resolves TesseractOcrService, which is registered below. It serves
        // the OCR channels on the fresh registry before any caller receives it.
        auto registry = std::make_shared<MethodChannelRegistry>(l.get<ILogRepository>());
        TesseractOcrService::serve(l.get<TesseractOcrService>(), *registry);
        return registry;
    });
    locator.registerLazySingleton<PluginLoader>([](ServiceLocator &l) {
        // Uses the same registry. AppStartup calls loadBesideExecutable on it after init, before
        // the first screen.
        return std::make_shared<PluginLoader>(l.get<MethodChannelRegistry>(), l.get<ILogRepository>());
    });
    locator.registerLazySingleton<IMethodChannelInvoker>([](ServiceLocator &l) {
        // Every invoke through this interface goes to the single registry, where the Tesseract
        // channels and the plugin channels live.
        return std::make_shared<HostMethodChannelInvoker>(l.get<MethodChannelRegistry>());
    });
    locator.registerLazySingleton<TesseractOcrService>([](ServiceLocator &l) {
        // The model finder reads the process environment once, when the service is built. The
        // service also receives QThread::idealThreadCount() and the main log.
        return std::make_shared<TesseractOcrService>(
            TesseractModelFinder::fromEnvironment(QProcessEnvironment::systemEnvironment()),
            QThread::idealThreadCount(), l.get<ILogRepository>());
    });
}

QCoro::Task<> InjectionContainer::initExternal(ServiceLocator &locator)
{
    // Registered as a factory from a function pointer, so each get<HttpClient>() builds a new
    // client.
    locator.registerFactory<HttpClient>(&buildDefaultHttpClient);
    // Opened eagerly, during init. It is the store behind device ids, user settings, server
    // discovery and capture settings.
    locator.registerSingleton(PreferenceStore::openDefault());
    locator.registerLazySingleton<DeviceIdService>(
        [](ServiceLocator &l) { return std::make_shared<DeviceIdService>(l.get<PreferenceStore>()); });
    // registerCloud adds only lazy entries, so nothing in the cloud is built until first looked
    // up.
    registerCloud(locator);
    locator.registerLazySingleton<PlatformAdaptationService>(
        [](ServiceLocator &) { return std::make_shared<PlatformAdaptationService>(); });
    locator.registerLazySingleton<IFileDialogService>(
        [](ServiceLocator &) { return std::make_shared<FileDialogService>(); });
    locator.registerLazySingleton<FileSystemService>([](ServiceLocator &l) {
        return std::make_shared<FileSystemService>(l.get<IProcessLauncher>(), *l.get<PlatformPrograms>(),
                                                   l.get<ILogRepository>());
    });
    // The co_return makes this function a coroutine returning a Task, even though it awaits
    // nothing.
    co_return;
}
