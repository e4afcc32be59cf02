#include "core/di/service_locator.h"
#include "support/isolated_user_folders.h"

namespace {

struct Collaborator
{};

struct Service
{
    explicit Service(std::shared_ptr<Collaborator> c)
        : collaborator(std::move(c))
    {}
    std::shared_ptr<Collaborator> collaborator;
};

struct Unregistered
{};

} // namespace

class TestServiceLocator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lazySingletonIsBuiltOnceAtFirstLookup()
    {
        ServiceLocator locator;
        int builds = 0;
        locator.registerLazySingleton<Collaborator>([&builds](ServiceLocator &) {
            ++builds;
            return std::make_shared<Collaborator>();
        });
        QCOMPARE(builds, 0);
        const auto first = locator.get<Collaborator>();
        const auto second = locator.get<Collaborator>();
        QCOMPARE(builds, 1);
        QCOMPARE(first.get(), second.get());
    }

    void factoryBuildsAtEveryLookupOverSharedCollaborators()
    {
        ServiceLocator locator;
        locator.registerLazySingleton<Collaborator>(
            [](ServiceLocator &) { return std::make_shared<Collaborator>(); });
        locator.registerFactory<Service>(
            [](ServiceLocator &l) { return std::make_shared<Service>(l.get<Collaborator>()); });
        const auto first = locator.get<Service>();
        const auto second = locator.get<Service>();
        QVERIFY(first.get() != second.get());
        QCOMPARE(first->collaborator.get(), second->collaborator.get());
    }

    void singletonBuiltDuringStartUpIsReturnedAsGiven()
    {
        ServiceLocator locator;
        const auto ready = std::make_shared<Collaborator>();
        locator.registerSingleton(ready);
        QCOMPARE(locator.get<Collaborator>().get(), ready.get());
    }

    void namedInstanceIsSeparateFromTheUnnamedOne()
    {
        ServiceLocator locator;
        locator.registerSingleton(std::make_shared<Collaborator>());
        locator.registerSingleton(std::make_shared<Collaborator>(), QStringLiteral("gatewayLog"));
        QVERIFY(locator.get<Collaborator>().get() !=
                locator.get<Collaborator>(QStringLiteral("gatewayLog")).get());
        QVERIFY(!locator.isRegistered<Collaborator>(QStringLiteral("other")));
    }

    void lookupOfAnUnregisteredTypeNamesTheType()
    {
        ServiceLocator locator;
        try {
            locator.get<Unregistered>(QStringLiteral("gatewayLog"));
            QFAIL("expected a programming error");
        } catch (const ProgrammingError &error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.contains(QStringLiteral("Unregistered")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("\"gatewayLog\"")), qPrintable(text));
        }
    }

    void unregisterThenRegisterAgainSwapsTheImplementation()
    {
        ServiceLocator locator;
        locator.registerLazySingleton<Collaborator>(
            [](ServiceLocator &) { return std::make_shared<Collaborator>(); });
        const auto before = locator.get<Collaborator>();
        locator.unregister<Collaborator>();
        QVERIFY(!locator.isRegistered<Collaborator>());
        QVERIFY_THROWS_EXCEPTION(ProgrammingError, locator.get<Collaborator>());
        locator.registerLazySingleton<Collaborator>(
            [](ServiceLocator &) { return std::make_shared<Collaborator>(); });
        QVERIFY(locator.get<Collaborator>().get() != before.get());
    }

    void circularBuildersAreReportedInsteadOfOverflowing()
    {
        ServiceLocator locator;
        locator.registerLazySingleton<Collaborator>([](ServiceLocator &l) {
            l.get<Service>();
            return std::make_shared<Collaborator>();
        });
        locator.registerLazySingleton<Service>(
            [](ServiceLocator &l) { return std::make_shared<Service>(l.get<Collaborator>()); });
        QVERIFY_THROWS_EXCEPTION(ProgrammingError, locator.get<Service>());
    }
};

VELTARO_TEST_MAIN(TestServiceLocator)
#include "test_service_locator.moc"
