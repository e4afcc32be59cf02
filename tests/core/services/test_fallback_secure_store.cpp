#include "core/services/fallback_secure_store.h"
#include "core/services/secure_store_exception.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

namespace {

// A keychain that cannot be reached, as without a Secret Service.
class UnreachableStore final : public ISecureStore
{
public:
    int calls = 0;

    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++calls;
        throw SecureStoreException(reason());
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        ++calls;
        throw SecureStoreException(reason());
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        ++calls;
        throw SecureStoreException(reason());
        co_return;
    }

private:
    static QString reason() { return QStringLiteral("no Secret Service"); }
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
};

VELTARO_TEST_MAIN(TestFallbackSecureStore)
#include "test_fallback_secure_store.moc"
