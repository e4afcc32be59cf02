#include "core/services/keychain_secure_store.h"
#include "core/services/secure_store_exception.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

// Runs against the platform keychain: on Linux the Secret Service of the session bus. Without a
// session bus (a plain test run) there is nothing to test against, and the test says so.
class TestKeychainSecureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QProcessEnvironment::systemEnvironment().contains(u"DBUS_SESSION_BUS_ADDRESS"_s))
            QSKIP("No session bus: run under dbus-run-session with an unlocked gnome-keyring-daemon");
    }

    void writtenValueIsReadBackUntilRemoved()
    {
        KeychainSecureStore store;
        const QString key = u"veltaro-test-entry"_s;

        QVERIFY(awaitTask(store.write(key, u"first"_s)).succeeded());
        QVERIFY(awaitTask(store.write(key, u"second"_s)).succeeded());
        const auto read = awaitTask(store.read(key));
        QVERIFY(awaitTask(store.remove(key)).succeeded());
        const auto afterRemoval = awaitTask(store.read(key));
        const auto secondRemoval = awaitTask(store.remove(key));

        QVERIFY(read.succeeded());
        QCOMPARE(*read.value, std::optional<QString>(u"second"_s));
        QVERIFY(afterRemoval.succeeded());
        QCOMPARE(*afterRemoval.value, std::nullopt);
        QVERIFY(secondRemoval.succeeded());
    }
};

VELTARO_TEST_MAIN(TestKeychainSecureStore)
#include "test_keychain_secure_store.moc"
