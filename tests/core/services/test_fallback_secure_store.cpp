#include "core/services/fallback_secure_store.h"
#include "core/services/secure_store_exception.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QCoroTimer>
#include <QHash>

namespace {

// A keychain that fails every call: unreachable as without a Secret Service, or there but locked.
class UnreachableStore final : public ISecureStore
{
public:
    explicit UnreachableStore(SecureStoreException::Reason why = SecureStoreException::Reason::unavailable)
        : m_why(why)
    {}

    int calls = 0;

    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++calls;
        throw SecureStoreException(reason(), m_why);
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        ++calls;
        throw SecureStoreException(reason(), m_why);
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        ++calls;
        throw SecureStoreException(reason(), m_why);
        co_return;
    }

private:
    static QString reason() { return QStringLiteral("no Secret Service"); }
    SecureStoreException::Reason m_why;
};

// A keychain that keeps what it is given but cannot remove it.
class UndeletableStore final : public ISecureStore
{
public:
    QHash<QString, QString> values;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        throw SecureStoreException(QStringLiteral("access denied"));
        co_return;
    }
};

// A keychain that never answers, as a locked keyring waiting for its password.
class SilentStore final : public ISecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override { co_await QCoro::sleepFor(std::chrono::hours(1)); }
    QCoro::Task<> remove(QString) override { co_await QCoro::sleepFor(std::chrono::hours(1)); }
};

} // namespace

// Credentials stay usable for the run when the keychain fails; the log says why, once.
class TestFallbackSecureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switchesToMemoryAtTheFirstFailure()
    {
        auto keychain = std::make_shared<UnreachableStore>();
        auto log = std::make_shared<RecordingLogRepository>();
        FallbackSecureStore store(keychain, log);
        const QString key = QStringLiteral("firebase_token");
        QVERIFY(awaitTask(store.write(key, QStringLiteral("jeton"))).succeeded());
        const auto read = awaitTask(store.read(key));
        QVERIFY(read.succeeded());
        QCOMPARE(*read.value, std::optional<QString>(QStringLiteral("jeton")));
        QVERIFY(awaitTask(store.remove(key)).succeeded());
        QCOMPARE(*awaitTask(store.read(key)).value, std::optional<QString>());
        QVERIFY(store.usesFallback());
        QCOMPARE(keychain->calls, 1);
        QCOMPARE(log->entries.size(), 1);
        QCOMPARE(log->entries.first().level, LogLevel::Warning);
        QVERIFY(log->entries.first().error.contains(QStringLiteral("no Secret Service")));
    }

    // Start-up reads the stored session before the window shows: a keychain that does not answer
    // must not hold it back.
    void aKeychainThatDoesNotAnswerIsGivenUpQuickly()
    {
        FallbackSecureStore store(std::make_shared<SilentStore>(), std::make_shared<RecordingLogRepository>(),
                                  std::chrono::milliseconds(100));
        const QString key = QStringLiteral("firebase_token");
        const auto read = awaitTask(store.read(key), std::chrono::seconds(5));
        QVERIFY(read.succeeded());
        QCOMPARE(*read.value, std::optional<QString>());
        QVERIFY(store.usesFallback());
        QVERIFY(!awaitTask(store.remove(key), std::chrono::seconds(5)).succeeded());
    }

    // A stored session that cannot be removed must not be reported as signed out: the next start
    // would sign the account in again.
    void aRemovalTheKeychainRefusesFails()
    {
        auto keychain = std::make_shared<UndeletableStore>();
        FallbackSecureStore store(keychain, std::make_shared<RecordingLogRepository>());
        const QString key = QStringLiteral("firebase_token");
        QVERIFY(awaitTask(store.write(key, QStringLiteral("jeton"))).succeeded());
        QVERIFY(!awaitTask(store.remove(key)).succeeded());
        QCOMPARE(keychain->values.value(key), QStringLiteral("jeton"));
    }

    // Once in memory because the keychain was locked, a removal still asks the keychain, which
    // may hold the session of an earlier run.
    void aLockedKeychainIsAskedAgainToRemove()
    {
        auto keychain = std::make_shared<UnreachableStore>(SecureStoreException::Reason::refused);
        FallbackSecureStore store(keychain, std::make_shared<RecordingLogRepository>());
        const QString key = QStringLiteral("firebase_token");
        QVERIFY(awaitTask(store.write(key, QStringLiteral("jeton"))).succeeded());
        QVERIFY(store.usesFallback());
        QVERIFY(!awaitTask(store.remove(key)).succeeded());
        QCOMPARE(keychain->calls, 2);
        QCOMPARE(*awaitTask(store.read(key)).value, std::optional<QString>());
    }
};

VELTARO_TEST_MAIN(TestFallbackSecureStore)
#include "test_fallback_secure_store.moc"
