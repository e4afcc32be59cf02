/*
 * Turns log entries into cloud documents and adds them through the Firestore client. add asks
 * recordFor for the fields, which needs a signed-in user and skips entries logged by the cloud
 * HTTP interceptor. The message first goes through messageForCloud, which drops the body lines of
 * HTTP errors. The timestamp field is named separately so that the server fills it, and expireAt
 * is the entry's time plus the retention.
 */
#include "features/log/data/cloud_log_sink.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/firestore_client.h"
#include "core/interceptors/cloud_http_error_logging_interceptor.h"
#include "core/services/version_service.h"

#include <QSysInfo>

namespace {

const QString serverTimeField = QStringLiteral("ts");
const QString httpErrorHeader = QStringLiteral("--- HTTP ERROR ---");
const QString bodyLabel = QStringLiteral("Data:");
const QString bodyIndent = QStringLiteral("  ");

QVariant textOrNull(const std::optional<QString> &text)
{
    // A missing text becomes an explicit null field rather than an empty string.
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

QStringList serverTimeFields()
{
    // Names the fields whose value the server sets; the timestamp is the only one.
    return {serverTimeField};
}

} // namespace

CloudLogSink::CloudLogSink(std::shared_ptr<FirestoreClient> firestore, std::shared_ptr<CloudAuthClient> auth,
                           std::shared_ptr<VersionService> version)
    : m_firestore(std::move(firestore))
    , m_auth(std::move(auth))
    , m_version(std::move(version))
{}

QString CloudLogSink::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    // Any other system reports its kernel type, such as "linux".
    return QSysInfo::kernelType();
#endif
}

QString CloudLogSink::messageForCloud(const QString &message)
{
    // Only HTTP error blocks are filtered; every other message goes out unchanged.
    if (!message.startsWith(httpErrorHeader))
        return message;
    // "Data:" opens a body whose lines are indented; the next unindented line ends it.
    QStringList kept;
    bool inBody = false;
    for (const QString &line : message.split(QLatin1Char('\n'))) {
        if (inBody && line.startsWith(bodyIndent))
            continue;
        // The Data: line is dropped, and so is each indented line after it. For example, the lines
        // header, URL, Data:, two indented lines and Status 500 keep only header, URL and Status
        // 500.
        inBody = line == bodyLabel;
        if (!inBody)
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

std::optional<QVariantMap> CloudLogSink::recordFor(const CloudLogEntry &entry) const
{
    const std::optional<CloudUser> user = m_auth->currentUser();
    // With no user the entry is dropped, not queued for later.
    if (!user)
        return std::nullopt;
    // A failed exchange with the cloud is not sent to the cloud: the sending itself would fail the
    // same way and log again, without end.
    if (entry.message.startsWith(CloudHttpErrorLoggingInterceptor::header))
        return std::nullopt;
    return QVariantMap{
        {QStringLiteral("level"), entry.level},
        {QStringLiteral("message"), messageForCloud(entry.message)},
        {QStringLiteral("error"), textOrNull(entry.error)},
        {QStringLiteral("stack"), textOrNull(entry.stack)},
        {QStringLiteral("uid"), user->uid},
        {QStringLiteral("email"),
         user->email.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(user->email)},
        {QStringLiteral("hostname"), QSysInfo::machineHostName()},
        {QStringLiteral("platform"), platformName()},
        {QStringLiteral("osVersion"), QSysInfo::prettyProductName()},
        {QStringLiteral("appVersion"), m_version->versionText()},
        {QStringLiteral("expireAt"), entry.time.addSecs(retentionSeconds)},
    };
}

QCoro::Task<> CloudLogSink::add(CloudLogEntry entry)
{
    const std::optional<QVariantMap> record = recordFor(entry);
    if (!record)
        co_return;
    co_await m_firestore->addDocument(collection, *record, serverTimeFields());
}
