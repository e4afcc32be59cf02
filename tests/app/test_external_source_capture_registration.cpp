/*
 * Checks how the injection container registers the external source capture feature. After one init
 * of the locator, the data source lookup must yield the Windows implementation, and each
 * repository, service and use case lookup must yield the same object twice. A last test runs the
 * OCR patient-matching use case with a default request. It expects a CaptureOcrException whose
 * French message says no target application or capture area is configured, which shows the lookup
 * reaching preferences that hold neither. All slots share m_locator, so initTestCase must run
 * before the others.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "features/external_source_capture/data/datasources/win_external_source_capture_data_source_impl.h"
#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/services/i_source_capture_service.h"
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
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

using namespace Qt::StringLiterals;

// External source capture as the registry wires it: one of each, the lookup reaching the user's
// (isolated, empty) preferences.
class TestExternalSourceCaptureRegistration : public QObject
{
    Q_OBJECT
private:
    ServiceLocator m_locator;

    // Fetches T twice and compares raw pointers. A non-null first result equal to the second shows
    // the locator hands out one shared instance rather than building a new one per lookup.
    template <typename T> void isOneInstance()
    {
        const auto first = m_locator.get<T>();
        QVERIFY(first);
        QCOMPARE(first.get(), m_locator.get<T>().get());
    }

private Q_SLOTS:
    // QCoro::waitFor blocks until the asynchronous init finishes, so every later slot sees a fully
    // wired locator.
    void initTestCase() { QCoro::waitFor(InjectionContainer::init(m_locator, loopbackDeploymentSettings())); }

    void everyPartIsALazySingleton()
    {
        // The data source is checked only for its concrete type, not for being shared.
        QVERIFY(std::dynamic_pointer_cast<WinExternalSourceCaptureDataSourceImpl>(
            m_locator.get<IExternalSourceCaptureDataSource>()));
        isOneInstance<IExternalSourceCaptureRepository>();
        isOneInstance<ISourceCaptureService>();
        isOneInstance<ListRunningAppsUseCase>();
        isOneInstance<LoadTargetAppUseCase>();
        isOneInstance<SaveTargetAppUseCase>();
        isOneInstance<LoadCaptureAreaUseCase>();
        isOneInstance<SaveCaptureAreaUseCase>();
        isOneInstance<CaptureWindowPngUseCase>();
        isOneInstance<HasScreenCapturePermissionUseCase>();
        isOneInstance<OpenScreenCaptureSettingsUseCase>();
        isOneInstance<CaptureAndCropUseCase>();
        isOneInstance<MatchPatientFromCaptureOcrUseCase>();
    }

    void lookupReadsTheUsersConfiguration()
    {
        // execute({}) passes a default-constructed request, and awaitTask waits for its outcome,
        // which must be a failure carrying a CaptureOcrException.
        const auto outcome = awaitTask(m_locator.get<MatchPatientFromCaptureOcrUseCase>()->execute({}));
        const auto error = outcome.failureAs<CaptureOcrException>();
        QVERIFY(error);
        QCOMPARE(error->message(), u"Application cible ou zone de capture non configurée."_s);
    }
};

VELTARO_TEST_MAIN(TestExternalSourceCaptureRegistration)
#include "test_external_source_capture_registration.moc"
