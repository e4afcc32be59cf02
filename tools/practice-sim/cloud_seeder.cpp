/*
 * Writes the sample cloud content: a release document committed through the document store, and
 * files placed under the storage router's folders. seedRelease only adds its document when the
 * release collection is empty, while seedObjects rewrites the release script, a placeholder
 * installer and an update feed whose download addresses are built from the cloud's base URL.
 * writeObject does every file write and throws std::runtime_error on any failure, so a seed either
 * completes or stops with a message.
 */
#include "cloud_seeder.h"

#include "cloud_time.h"
#include "firestore_store.h"
#include "firestore_value.h"
#include "storage_router.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <stdexcept>

namespace {
const QString kReleases = QStringLiteral("gateway/config/ota_releases");
const QString kInstallerPath = QStringLiteral("client/win/stable/1.0.0/VeltaroSetup-1.0.0.exe");

// The whole object path is percent-encoded, slashes included: bucket b and path a/f.xml give
// BASE/v0/b/b/o/a%2Ff.xml?alt=media.
QString downloadAddress(const QString &cloudBaseUrl, const QString &bucket, const QString &objectPath)
{
    return QStringLiteral("%1/v0/b/%2/o/%3?alt=media")
        .arg(cloudBaseUrl, bucket, QString::fromLatin1(QUrl::toPercentEncoding(objectPath)));
}
} // namespace

QString CloudSeeder::releaseVersion()
{
    return QStringLiteral("116");
}

QString CloudSeeder::releaseScriptPath()
{
    return QStringLiteral("gateway/ota/116/update.sh");
}

QString CloudSeeder::feedPath()
{
    return QStringLiteral("client/win/stable/latest/appcast.xml");
}

CloudSeeder::CloudSeeder(FirestoreStore &documents, const StorageRouter &storage)
    : m_documents(documents)
    , m_storage(storage)
{}

bool CloudSeeder::seedRelease()
{
    // Splits the collection path at its last slash into the parent document path and the
    // collection id, here gateway/config and ota_releases.
    const qsizetype slash = kReleases.lastIndexOf(QLatin1Char('/'));
    // Any document already in the collection keeps the seed out, so releases published earlier are
    // neither replaced nor joined by the sample.
    if (!m_documents.collection(kReleases.left(slash), kReleases.mid(slash + 1), false).isEmpty())
        return false;
    FirestoreStore::Write write;
    write.path = kReleases + QLatin1Char('/') + releaseVersion();
    write.fields = {
        {QStringLiteral("latestVersion"), FirestoreValue::string(releaseVersion())},
        {QStringLiteral("scriptStoragePath"), FirestoreValue::string(releaseScriptPath())},
        {QStringLiteral("publishedAt"),
         FirestoreValue::timestamp(*CloudTime::parse(QStringLiteral("2024-09-17T08:00:00Z")))},
        {QStringLiteral("releaseNotes"),
         FirestoreValue::string(QStringLiteral("Prise en charge de nouveaux appareils photo.\nCorrections de "
                                               "stabilité de la synchronisation."))},
        {QStringLiteral("minGatewayVersion"), FirestoreValue::string(QStringLiteral("110"))},
    };
    // A failed commit throws instead of returning false, because false already means the
    // collection was not empty.
    const FirestoreStore::CommitResult result = m_documents.commit({write}, {});
    if (result.failure)
        throw std::runtime_error(result.failure->message.toStdString());
    return true;
}

void CloudSeeder::seedObjects(const QString &bucket, const QString &feedBucket, const QString &cloudBaseUrl)
{
    writeObject(
        bucket, releaseScriptPath(),
        QStringLiteral("#!/bin/sh\n"
                       "# Capture gateway software %1: the sample release script served by practice-sim.\n"
                       "# A real release script installs the new software; this one only says so.\n"
                       "echo \"veltaro gateway update %1 (practice-sim sample)\"\n"
                       "exit 0\n")
            .arg(releaseVersion())
            .toUtf8());

    // The placeholder's byte count becomes the feed's enclosure length below, so the two stay
    // consistent whatever the text.
    const QByteArray installer =
        QByteArrayLiteral("practice-sim placeholder for the Veltaro 1.0.0 installer\n");
    writeObject(feedBucket, kInstallerPath, installer);
    // The item is the version the client is built as, so that a sample run offers no update.
    const QString feed =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
            "  <channel>\n"
            "    <title>Veltaro (stable)</title>\n"
            "    <link>%1</link>\n"
            "    <description>Sample update feed served by practice-sim</description>\n"
            "    <language>fr</language>\n"
            "    <item>\n"
            "      <title>Veltaro 1.0.0</title>\n"
            "      <pubDate>Tue, 17 Sep 2024 08:00:00 +0000</pubDate>\n"
            "      <sparkle:version>1.0.0+1</sparkle:version>\n"
            "      <sparkle:shortVersionString>1.0.0</sparkle:shortVersionString>\n"
            "      <description><![CDATA[<p>Version de démonstration servie par "
            "practice-sim.</p>]]></description>\n"
            "      <enclosure url=\"%2\" sparkle:version=\"1.0.0+1\" sparkle:shortVersionString=\"1.0.0\"\n"
            "                 sparkle:os=\"windows\" length=\"%3\" type=\"application/octet-stream\"/>\n"
            "    </item>\n"
            "  </channel>\n"
            "</rss>\n")
            // One pass: the addresses hold "%2F", which a second pass would take for a placeholder.
            .arg(downloadAddress(cloudBaseUrl, feedBucket, feedPath()).toHtmlEscaped(),
                 downloadAddress(cloudBaseUrl, feedBucket, kInstallerPath).toHtmlEscaped(),
                 QString::number(installer.size()));
    // The feed is written last, after the installer it points to.
    writeObject(feedBucket, feedPath(), feed.toUtf8());
}

void CloudSeeder::writeObject(const QString &bucket, const QString &objectPath, const QByteArray &bytes) const
{
    // An empty path from the storage router means it refused the bucket name.
    const QString path = m_storage.filePath(bucket, objectPath);
    if (path.isEmpty())
        throw std::runtime_error(
            QStringLiteral("the bucket name \"%1\" is not acceptable").arg(bucket).toStdString());
    // mkpath succeeds when the folder already exists, so rewriting at every start does not fail
    // here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error(QStringLiteral("cannot create the folder of %1").arg(path).toStdString());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any previous object as it was; a short write counts as failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}
