/*
 * Tests the user settings feature at each layer: the merge and text form of the entity, the
 * repository over a preference file, the notifier that loads on construction and saves on update,
 * and its registration in the injection container. An in-memory repository records saves in order
 * and can be made to fail on loading. One case restarts this same test binary as a child process,
 * so a value saved by one process is read back by another.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/services/preference_store.h"
#include "features/user_settings/data/repositories/user_settings_repository_impl.h"
#include "features/user_settings/domain/load_user_settings_use_case.h"
#include "features/user_settings/domain/save_user_settings_use_case.h"
#include "features/user_settings/presentation/user_settings_notifier.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Needed so that QTest data columns can hold these types for QFETCH.
Q_DECLARE_METATYPE(UserSettingsUpdate)
Q_DECLARE_METATYPE(UserSettingsEntity)

namespace {

// Carries the settings file path to the child process; when it is absent, the child case knows it
// was run directly and skips.
const char *childFileVariable = "VELTARO_TEST_SETTINGS_FILE";

// Load and save share one repository, as they do in the container.
std::shared_ptr<UserSettingsNotifier> notifierOn(const std::shared_ptr<IUserSettingsRepository> &repository)
{
    return std::make_shared<UserSettingsNotifier>(std::make_shared<LoadUserSettingsUseCase>(repository),
                                                  std::make_shared<SaveUserSettingsUseCase>(repository));
}

// Throws inside the load coroutine, so the failure reaches the notifier through the awaited task.
[[noreturn]] void failToRead()
{
    throw std::runtime_error("settings file unreadable");
}

// Keeps what is saved, in order; can be made to fail on loading.
class RecordingRepository final : public IUserSettingsRepository
{
public:
    UserSettingsEntity stored;
    bool failsToLoad = false;
    QList<UserSettingsEntity> saves;

    // Returns the last saved entity, or throws while failsToLoad is set.
    QCoro::Task<UserSettingsEntity> load() override
    {
        if (failsToLoad)
            failToRead();
        co_return stored;
    }
    // Appends every save in call order and makes it what a later load returns.
    QCoro::Task<> save(UserSettingsEntity settings) override
    {
        saves.append(settings);
        stored = settings;
        co_return;
    }
};

} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT
private:
    // One temporary folder per run; each file-based case uses its own file name, so no case sees
    // another's file.
    QTemporaryDir m_folder;

    QString settingsFile(const QString &name) const { return m_folder.filePath(name + u".ini"_s); }

private Q_SLOTS:
    void updateReplacesOnlyTheGivenFields_data()
    {
        QTest::addColumn<UserSettingsUpdate>("update");
        QTest::addColumn<UserSettingsEntity>("expected");
        // Each row applies an update to a start where only showTestsMenu is on, and fields the
        // update leaves unset keep their start value: the "one on" row keeps showTestsMenu and
        // adds showHttpErrorDetails.
        const UserSettingsEntity start{.showTestsMenu = true};
        QTest::newRow("nothing") << UserSettingsUpdate{} << start;
        QTest::newRow("one on") << UserSettingsUpdate{.showHttpErrorDetails = true}
                                << UserSettingsEntity{.showHttpErrorDetails = true, .showTestsMenu = true};
        // An explicit false is a change too: turning off the only field that was on gives the
        // all-off entity.
        QTest::newRow("one off") << UserSettingsUpdate{.showTestsMenu = false} << UserSettingsEntity{};
        QTest::newRow("two") << UserSettingsUpdate{.showAdditionalInfos = true, .showLegacyImport = true}
                             << UserSettingsEntity{.showTestsMenu = true,
                                                   .showAdditionalInfos = true,
                                                   .showLegacyImport = true};
    }

    void updateReplacesOnlyTheGivenFields()
    {
        QFETCH(UserSettingsUpdate, update);
        QFETCH(UserSettingsEntity, expected);
        QCOMPARE(update.appliedTo(UserSettingsEntity{.showTestsMenu = true}), expected);
    }

    void textForm()
    {
        QCOMPARE(UserSettingsEntity{.showTestsMenu = true}.toString(),
                 u"UserSettingsEntity(showHttpErrorDetails: false, showTestsMenu: true, showAdditionalInfos: "
                 u"false, showLegacyImport: false)"_s);
    }

    void neverSavedReadsAllOff()
    {
        UserSettingsRepositoryImpl repository(PreferenceStore::openFile(settingsFile(u"empty"_s)));
        const auto loaded = awaitTask(repository.load());
        QVERIFY(loaded.succeeded());
        // A file that was never written loads as the all-off default instead of failing.
        QCOMPARE(*loaded.value, UserSettingsEntity{});
    }

    void savingWritesAllFourKeys()
    {
        const QString file = settingsFile(u"four"_s);
        UserSettingsRepositoryImpl repository(PreferenceStore::openFile(file));
        QVERIFY(awaitTask(repository.save(UserSettingsEntity{.showTestsMenu = true})).succeeded());

        const QSettings onDisk(file, QSettings::IniFormat);
        // All four keys are written even though only one is true, so false values are stored
        // explicitly.
        QCOMPARE(onDisk.allKeys().size(), 4);
        QCOMPARE(onDisk.value(u"showHttpErrorDetails"_s).toBool(), false);
        QCOMPARE(onDisk.value(u"showTestsMenu"_s).toBool(), true);
        QCOMPARE(onDisk.value(u"showAdditionalInfos"_s).toBool(), false);
        QCOMPARE(onDisk.value(u"showLegacyImport"_s).toBool(), false);
    }

    // Run by settingsSurviveARestart in a second process of this program.
    void childProcessTurnsTheTestsMenuOn()
    {
        const QString file = qEnvironmentVariable(childFileVariable);
        if (file.isEmpty())
            QSKIP("runs only as the first process of settingsSurviveARestart");
        const auto notifier =
            notifierOn(std::make_shared<UserSettingsRepositoryImpl>(PreferenceStore::openFile(file)));
        // The update is made only after the stored values have loaded.
        QTRY_VERIFY(notifier->isLoaded());
        notifier->update({.showTestsMenu = true});
    }

    void settingsSurviveARestart()
    {
        const QString file = settingsFile(u"restart"_s);
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childFileVariable), file);
        first.setProcessEnvironment(environment);
        // Runs this same binary with only the child case selected; the thirty-second limit covers
        // process start-up.
        first.start(QCoreApplication::applicationFilePath(), {u"childProcessTurnsTheTestsMenuOn"_s});
        QVERIFY(first.waitForFinished(30000));
        // The variable is set for the child, so it does not skip, and a zero exit code means its
        // checks passed.
        QCOMPARE(first.exitCode(), 0);

        // The holder is built before the stored values are read: defaults first, then the stored ones.
        const auto notifier =
            notifierOn(std::make_shared<UserSettingsRepositoryImpl>(PreferenceStore::openFile(file)));
        QSignalSpy changes(notifier.get(), &UserSettingsNotifier::changed);
        QCOMPARE(notifier->state(), UserSettingsEntity{});
        QVERIFY(!notifier->isLoaded());
        QTRY_VERIFY(notifier->isLoaded());
        // Exactly one change: the switch from the defaults to the stored values.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(notifier->state(), UserSettingsEntity{.showTestsMenu = true});
    }

    void updateChangesTheStateAtOnceThenSavesTheWholeEntity()
    {
        const auto repository = std::make_shared<RecordingRepository>();
        repository->stored = {.showLegacyImport = true};
        const auto notifier = notifierOn(repository);
        QTRY_VERIFY(notifier->isLoaded());
        QSignalSpy changes(notifier.get(), &UserSettingsNotifier::changed);

        notifier->update({.showHttpErrorDetails = true});
        // update emits changed synchronously, before any save has finished.
        QCOMPARE(changes.count(), 1);
        QVERIFY(notifier->shouldShowHttpErrorDetails());
        notifier->update({.showAdditionalInfos = true});
        // Each update saves the whole merged entity, so the second save holds all three switches,
        // including showLegacyImport, which came from the load.
        QTRY_COMPARE(repository->saves.size(), 2);
        QCOMPARE(repository->saves.at(0),
                 (UserSettingsEntity{.showHttpErrorDetails = true, .showLegacyImport = true}));
        QCOMPARE(repository->saves.at(1),
                 (UserSettingsEntity{
                     .showHttpErrorDetails = true, .showAdditionalInfos = true, .showLegacyImport = true}));
    }

    void aFailedLoadKeepsTheDefaults()
    {
        const auto repository = std::make_shared<RecordingRepository>();
        repository->failsToLoad = true;
        const auto notifier = notifierOn(repository);
        // isLoaded becomes true even when loading throws, and the state stays all off.
        QTRY_VERIFY(notifier->isLoaded());
        QCOMPARE(notifier->state(), UserSettingsEntity{});
    }

    void registryHandsOutOneHolderOnThePreferenceStore()
    {
        ServiceLocator locator;
        QVERIFY(awaitTask(InjectionContainer::init(locator, loopbackDeploymentSettings())).succeeded());
        const auto notifier = locator.get<UserSettingsNotifier>();
        // Repeated gets return one instance, not a new notifier each time.
        QCOMPARE(locator.get<UserSettingsNotifier>().get(), notifier.get());
        QCOMPARE(locator.get<LoadUserSettingsUseCase>().get(), locator.get<LoadUserSettingsUseCase>().get());
        // Load and save use one repository instance.
        QCOMPARE(locator.get<SaveUserSettingsUseCase>()->repository().get(),
                 locator.get<LoadUserSettingsUseCase>()->repository().get());
        const auto repository =
            std::dynamic_pointer_cast<UserSettingsRepositoryImpl>(locator.get<IUserSettingsRepository>());
        QVERIFY(repository);
        // The repository writes to the same PreferenceStore the locator hands out.
        QCOMPARE(repository->store().get(), locator.get<PreferenceStore>().get());
        QTRY_VERIFY(notifier->isLoaded());
        QCOMPARE(notifier->state(), UserSettingsEntity{});
    }

    // Read during start-up: the first screen (the account menu's first opening, the first error
    // text) already sees the stored switches.
    void theStoredSwitchesAreReadBeforeTheFirstScreen()
    {
        // Written and synced to the default store before init, so the container's store reads the
        // switch at start-up.
        const auto store = PreferenceStore::openDefault();
        store->setValue(u"showTestsMenu"_s, true);
        store->sync();
        ServiceLocator locator;
        QVERIFY(awaitTask(InjectionContainer::init(locator, loopbackDeploymentSettings())).succeeded());
        const auto notifier = locator.get<UserSettingsNotifier>();
        // No waiting: the notifier is already loaded when init finishes, unlike notifiers built
        // directly in the other cases.
        QVERIFY(notifier->isLoaded());
        QCOMPARE(notifier->state(), UserSettingsEntity{.showTestsMenu = true});
        // Removed afterwards so later runs start from all off.
        store->remove(u"showTestsMenu"_s);
        store->sync();
    }
};

VELTARO_TEST_MAIN(TestUserSettings)
#include "test_user_settings.moc"
