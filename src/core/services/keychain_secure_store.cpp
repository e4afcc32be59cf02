/*
 * Runs one QtKeychain job per operation, always under the shared service name, awaits its end
 * through run, and turns job errors into SecureStoreException. Each job is owned by a unique_ptr
 * in the calling coroutine, so it lives until its result has been read. A missing entry is not an
 * error: read gives no value and remove succeeds. A missing backend maps to the unavailable
 * reason; every other error maps to refused.
 */
#include "core/services/keychain_secure_store.h"

#include "core/services/secure_store_exception.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

template <typename JobType> std::unique_ptr<JobType> newJob(const QString &key)
{
    auto job = std::make_unique<JobType>(KeychainSecureStore::serviceName);
    // The job is ours: it must outlive its finished signal, which is what resumes the caller.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

enum class Operation
{
    Read,
    Write,
    Remove
};

QString verb(Operation operation)
{
    switch (operation) {
    case Operation::Read:
        return QStringLiteral("read");
    case Operation::Write:
        return QStringLiteral("write");
    case Operation::Remove:
        return QStringLiteral("remove");
    }
    return {};
}

[[noreturn]] void fail(Operation operation, const QKeychain::Job &job)
{
    // The message is built from the key and the job's error text, never from the secret value.
    throw SecureStoreException(QStringLiteral("The credential store could not %1 the entry \"%2\": %3")
                                   .arg(verb(operation), job.key(), job.errorString()),
                               job.error() == QKeychain::NoBackendAvailable
                                   ? SecureStoreException::Reason::unavailable
                                   : SecureStoreException::Reason::refused);
}

} // namespace

QCoro::Task<> KeychainSecureStore::run(QKeychain::Job &job)
{
    // The flag catches a finished signal emitted synchronously inside start(); awaiting after that
    // would wait for a signal that has already fired, and the caller would never resume.
    bool finished = false;
    const QMetaObject::Connection watch =
        QObject::connect(&job, &QKeychain::Job::finished, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
    // The lambda refers to a local of this frame while the job outlives the frame, so the
    // connection is cut before returning.
    QObject::disconnect(watch);
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const auto job = newJob<QKeychain::ReadPasswordJob>(key);
    co_await run(*job);
    // EntryNotFound is tested before the general error check, so an absent key reads as no value
    // instead of throwing.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(Operation::Read, *job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    const auto job = newJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        fail(Operation::Write, *job);
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    const auto job = newJob<QKeychain::DeletePasswordJob>(key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(Operation::Remove, *job);
}
