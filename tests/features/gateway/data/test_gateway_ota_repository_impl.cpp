// The gateway's releases as the cloud keeps them and the way a script reaches the gateway, against
// the practice simulator's cloud and gateway.

#include "core/cloud/firestore_value_codec.h"
#include "core/http/http_failure.h"
#include "core/utils/json_type_error.h"
#include "features/gateway/data/models/gateway_ota_release_model.h"
#include "features/gateway/data/repositories/gateway_ota_repository_impl.h"
#include "support/await_task.h"
#include "support/gateway_ota_peers.h"
#include "support/isolated_user_folders.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Declared so that a column can hold either an expected model or no model, meaning the row must
// throw.
Q_DECLARE_METATYPE(std::optional<GatewayOtaReleaseModel>)

namespace {

// Stored in UTC; the entity later converts it to local time, and the tests compare against that
// conversion.
const QDateTime published(QDate(2025, 1, 10), QTime(8, 0), Qt::UTC);

// A record with every key filled; each data row starts from a new copy of it.
QVariantMap fullRecord()
{
    return {{u"latestVersion"_s, u"301"_s},
            {u"scriptStoragePath"_s, u"gateway/ota/301/update.sh"_s},
            {u"publishedAt"_s, published},
            {u"releaseNotes"_s, u"Corrections"_s},
            {u"minGatewayVersion"_s, u"201"_s}};
}

// Takes the fields by value and returns the changed copy, so calls can be nested and fullRecord
// itself is never touched.
QVariantMap with(QVariantMap fields, const QString &key, const QVariant &value)
{
    fields.insert(key, value);
    return fields;
}

QVariantMap without(QVariantMap fields, const QString &key)
{
    fields.remove(key);
    return fields;
}

} // namespace

class TestGatewayOtaRepositoryImpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_peers.start(), qPrintable(m_peers.errorText())); }

    // A missing key or one of another kind is named in the failure; a failing key is the expected
    // text, empty for a record that reads.
    void documentsAreDecodedStrictly_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<std::optional<GatewayOtaReleaseModel>>("model");
        QTest::addColumn<QString>("failingKey");
        const GatewayOtaReleaseModel full{.latestVersion = u"301"_s,
                                          .scriptStoragePath = u"gateway/ota/301/update.sh"_s,
                                          .publishedAt = published,
                                          .releaseNotes = u"Corrections"_s,
                                          .minGatewayVersion = u"201"_s};
        // Notes and minimum are optional: both a null value and a missing key must decode to this
        // model without them.
        GatewayOtaReleaseModel bare = full;
        bare.releaseNotes.reset();
        bare.minGatewayVersion.reset();
        // The empty optional marks rows that are expected to throw rather than decode.
        const std::optional<GatewayOtaReleaseModel> fails;
        QTest::newRow("every field") << fullRecord() << std::optional(full) << QString();
        QTest::newRow("notes and minimum null")
            << with(with(fullRecord(), u"releaseNotes"_s, QVariant()), u"minGatewayVersion"_s, QVariant())
            << std::optional(bare) << QString();
        QTest::newRow("notes and minimum absent")
            << without(without(fullRecord(), u"releaseNotes"_s), u"minGatewayVersion"_s)
            << std::optional(bare) << QString();
        QTest::newRow("no version") << without(fullRecord(), u"latestVersion"_s) << fails
                                    << u"latestVersion"_s;
        QTest::newRow("version as a number")
            << with(fullRecord(), u"latestVersion"_s, qint64(301)) << fails << u"latestVersion"_s;
        QTest::newRow("date as a text")
            << with(fullRecord(), u"publishedAt"_s, u"2025-01-10"_s) << fails << u"publishedAt"_s;
        QTest::newRow("minimum as a number")
            << with(fullRecord(), u"minGatewayVersion"_s, qint64(201)) << fails << u"minGatewayVersion"_s;
    }
    void documentsAreDecodedStrictly()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(std::optional<GatewayOtaReleaseModel>, model);
        QFETCH(QString, failingKey);
        try {
            // fromFirestore throws JsonTypeError for a missing or wrongly typed required key, so
            // failing rows jump to the catch and skip the checks below.
            const GatewayOtaReleaseModel read = GatewayOtaReleaseModel::fromFirestore(fields);
            // A row that should have thrown but decoded fails here, because its expected model is
            // empty.
            QVERIFY(model);
            QCOMPARE(read, *model);
            // Written back as the database stores it, it reads the same.
            const QVariantMap stored =
                FirestoreValueCodec::decodeFields(FirestoreValueCodec::encodeFields(read.toFirestore()));
            // Encoding to stored values and decoding back must give the same model, so nothing is
            // lost or retyped by the codec.
            QCOMPARE(GatewayOtaReleaseModel::fromFirestore(stored), read);
            // The entity turns the UTC publish time into local time.
            QCOMPARE(read.toEntity().publishedAt(), published.toLocalTime());
        } catch (const JsonTypeError &error) {
            // A row expecting success that threw fails here, and the error text is printed.
            QVERIFY2(!failingKey.isEmpty(), qPrintable(error.message()));
            // The failure names the offending key in double quotes, which tells the reader which
            // field was wrong.
            QVERIFY2(error.message().contains(u"\"%1\""_s.arg(failingKey)), qPrintable(error.message()));
        }
    }

    // The latest release is chosen by publish date, not by version or listing order: 999 published
    // on 5 March beats 301 and 400, though 400 is listed last.
    void theLatestReleaseIsTheLastPublished()
    {
        QVERIFY(m_peers.publishReleases(
            {GatewayOtaPeers::release(u"301"_s, u"201"_s, u"Corrections"_s, u"2025-03-01T08:00:00Z"_s),
             GatewayOtaPeers::release(u"999"_s, std::nullopt, std::nullopt, u"2025-03-05T08:00:00Z"_s),
             GatewayOtaPeers::release(u"400"_s, u"300"_s, std::nullopt, u"2025-02-01T08:00:00Z"_s)}));
        const auto latest = awaitTask(m_peers.repository()->getLatestRelease());
        QVERIFY(latest.succeeded());
        QCOMPARE(*latest.value,
                 GatewayOtaReleaseEntity(u"999"_s, u"gateway/ota/999/update.sh"_s,
                                         QDateTime(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC).toLocalTime(),
                                         std::nullopt, std::nullopt));
        // The date must come back in local time, not only compare equal as a moment.
        QCOMPARE(latest.value->value().publishedAt().timeSpec(), Qt::LocalTime);

        // No releases at all is a success carrying no release, not a failure.
        QVERIFY(m_peers.publishReleases({}));
        const auto none = awaitTask(m_peers.repository()->getLatestRelease());
        QVERIFY(none.succeeded());
        QCOMPARE(*none.value, std::nullopt);

        // One release whose version is a number makes the whole query fail with JsonTypeError
        // instead of being skipped.
        QJsonObject malformed = GatewayOtaPeers::release(u"301"_s, u"201"_s);
        malformed.insert(u"latestVersion"_s, 301);
        QVERIFY(m_peers.publishReleases({malformed}));
        QVERIFY(awaitTask(m_peers.repository()->getLatestRelease()).failureAs<JsonTypeError>());
    }

    void theScriptComesFromStorageAndGoesToTheGatewayWithTheToken()
    {
        // The marker text in the script lets the log scan below prove the script's content was
        // never logged.
        const QString script = u"#!/bin/sh\necho 'Box 301'\n"_s;
        // Release 302 is stored with an empty script, which the repository must treat as a failed
        // download.
        QVERIFY(m_peers.publishReleases(
            {GatewayOtaPeers::release(u"301"_s, u"201"_s, std::nullopt, u"2025-03-01T08:00:00Z"_s, script),
             GatewayOtaPeers::release(u"302"_s, u"201"_s, std::nullopt, u"2025-03-02T08:00:00Z"_s,
                                      QString())}));
        const auto repository = m_peers.repository();
        const auto bytes = awaitTask(repository->downloadReleaseScript(u"gateway/ota/301/update.sh"_s));
        QVERIFY(bytes.succeeded());
        QCOMPARE(*bytes.value, script.toUtf8());

        const auto empty = awaitTask(repository->downloadReleaseScript(u"gateway/ota/302/update.sh"_s));
        // An empty download fails with an application error carrying this message rather than
        // returning empty bytes.
        QCOMPARE(empty.failureAs<AppException>()->message(),
                 u"Le téléchargement du script OTA a retourné null"_s);
        const auto missing = awaitTask(repository->downloadReleaseScript(u"gateway/ota/404/update.sh"_s));
        // A path with nothing stored behind it surfaces the storage's HTTP 404 as the failure.
        QCOMPARE(missing.failureAs<HttpBadResponse>()->statusCode(), 404);

        const int before = m_peers.scriptsReceived();
        // Installing sends the downloaded bytes to the simulated gateway, whose count of received
        // scripts goes up by one.
        QVERIFY(awaitTask(repository->installRelease(*bytes.value)).succeeded());
        QCOMPARE(m_peers.scriptsReceived(), before + 1);

        // Another token is refused by the gateway, and neither token nor script shows in a log.
        const auto refused =
            awaitTask(m_peers.repository(u"Tk-wrong-0123456789abcdefghi"_s)->installRelease(*bytes.value));
        // A repository built with another token is refused with 403, and the gateway's script
        // count stays where it was.
        QCOMPARE(refused.failureAs<HttpBadResponse>()->statusCode(), 403);
        QCOMPARE(m_peers.scriptsReceived(), before + 1);
        // This guard keeps the scan below from passing on empty logs.
        QVERIFY(!m_peers.gatewayLog->entries.isEmpty());
        // Both the gateway's and the cloud's logs are searched, in the message and the error of
        // every entry, for either token and for the script's marker.
        for (const auto *log : {m_peers.gatewayLog.get(), m_peers.cloudLog.get()}) {
            for (const RecordingLogRepository::Entry &entry : log->entries) {
                for (const QString &text : {entry.message, entry.error}) {
                    QVERIFY2(!text.contains(u"Tk-wrong"_s) && !text.contains(GatewayOtaPeers::token),
                             qPrintable(text));
                    QVERIFY2(!text.contains(u"Box 301"_s), qPrintable(text));
                }
            }
        }
    }

private:
    GatewayOtaPeers m_peers{u"127.0.141"_s};
};

VELTARO_TEST_MAIN(TestGatewayOtaRepositoryImpl)
#include "test_gateway_ota_repository_impl.moc"
