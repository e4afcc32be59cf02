/*
 * Serves file downloads from a folder tree. handle takes the encoded path apart, filePath turns
 * bucket and object into a path under the root, and the resolved file must lie inside the root.
 * The answer is the raw bytes for alt=media and a JSON metadata object otherwise. Every refusal is
 * a storage error whose status tells the cases apart.
 */
#include "storage_router.h"

#include "cloud_answer.h"
#include "cloud_time.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
SimResponse notFound()
{
    // A refused bucket, a refused object path, a missing file and a file outside the root all get
    // this same answer, so a client cannot tell these cases apart.
    return CloudAnswer::storageError(404, QStringLiteral("Not Found."));
}
} // namespace

// The root is made absolute once, so paths built from it do not depend on the working directory at
// request time.
StorageRouter::StorageRouter(const QString &storageFolder)
    : m_root(QDir(storageFolder).absolutePath())
{}

bool StorageRouter::owns(const SimRequest &request)
{
    // Only the prefix is checked here; handle answers 404 to any path that has the prefix but not
    // the full shape.
    return request.rawPath.startsWith(QLatin1String("/v0/b/"));
}

QString StorageRouter::filePath(const QString &bucket, const QString &objectPath) const
{
    // A bucket has 2 to 222 characters from lower-case letters, digits, ".", "_" and "-", and
    // starts and ends with a letter or digit. ".." is refused separately because the pattern
    // allows it in the middle.
    static const QRegularExpression bucketName(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,220}[a-z0-9]$"));
    if (!bucketName.match(bucket).hasMatch() || bucket.contains(QLatin1String("..")))
        return {};
    // Example: "scans/p1/x.jpg" gives three acceptable parts, while "scans//x.jpg" or
    // "scans/../x.jpg" returns empty.
    const QStringList parts = objectPath.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Empty, "." and ".." parts, and anything a file system might read as a separator, could
        // lead out of the bucket's folder.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QLatin1Char('\\')) || part.contains(QChar(0)))
            return {};
    }
    // The parts are rejoined unchanged, so the result is root, bucket and object path joined by
    // "/".
    return m_root + QLatin1Char('/') + bucket + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString StorageRouter::contentTypeFor(const QString &objectPath)
{
    // section(-1) takes the text after the last dot, lowered: "report.JSON" gives "json". A name
    // with no dot yields the whole name.
    const QString extension = objectPath.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("xml"))
        return QStringLiteral("application/xml");
    if (extension == QLatin1String("sh"))
        return QStringLiteral("application/x-sh");
    if (extension == QLatin1String("json"))
        return QStringLiteral("application/json");
    if (extension == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

// Checks run in this order: path shape (404), method (405), names (404), resolved location (404),
// readability (500).
SimResponse StorageRouter::handle(const SimRequest &request)
{
    // Split before decoding: the object path is one encoded component whose "%2F" are its
    // slashes; a plain "/" inside it means the client did not encode it.
    const QStringList raw = request.rawPath.split(QLatin1Char('/'));
    // "", "v0", "b", bucket, "o", object
    if (raw.size() != 6 || raw.at(4) != QLatin1String("o") || raw.at(5).isEmpty())
        return CloudAnswer::storageError(404, QStringLiteral("Not Found. Object paths are one component with "
                                                             "their slashes encoded as %2F."));
    // The method is checked only after the shape, so a POST to a malformed path gets 404 rather
    // than 405.
    if (request.method != QLatin1String("GET"))
        return CloudAnswer::storageError(405, QStringLiteral("practice-sim only serves downloads (GET)."));
    const QString bucket = QUrl::fromPercentEncoding(raw.at(3).toUtf8());
    // Once decoded, the object path may hold "/" again, and filePath splits it into folders.
    const QString objectPath = QUrl::fromPercentEncoding(raw.at(5).toUtf8());
    const QString path = filePath(bucket, objectPath);
    if (path.isEmpty())
        return notFound();
    // Resolved links must stay in the storage folder too.
    const QFileInfo file(path);
    // canonicalFilePath is empty when the storage folder does not exist, and every request is then
    // answered 404.
    const QString root = QFileInfo(m_root).canonicalFilePath();
    // Both sides are canonical, so symbolic links are resolved before the comparison. The added
    // "/" keeps a sibling folder such as "<root>-old" from passing the prefix test.
    if (!file.isFile() || root.isEmpty() || !file.canonicalFilePath().startsWith(root + QLatin1Char('/')))
        return notFound();
    // The file opened is the canonical path that was just checked, not the path built from the
    // request.
    QFile content(file.canonicalFilePath());
    if (!content.open(QIODevice::ReadOnly))
        return CloudAnswer::storageError(
            500, QStringLiteral("Cannot read the object: %1").arg(content.errorString()));
    const QByteArray bytes = content.readAll();
    const QString contentType = contentTypeFor(objectPath);
    // Any other alt value, or none, leads to the metadata answer below.
    if (request.queryValue(QStringLiteral("alt")) == QLatin1String("media"))
        return SimResponse::bytes(200, contentType.toLatin1(), bytes);

    // Example: a modification time of 5123 ms gives CloudTime{5, 123000000}, and generation is
    // "5123".
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const CloudTime updated{modified / 1000, static_cast<int>(modified % 1000) * 1000000};
    // Creation and update times are both the file's modification time. Size and generation are
    // sent as text, and md5Hash is the base64 of the raw digest.
    return CloudAnswer::json(
        200, QJsonObject{
                 {QStringLiteral("name"), objectPath},
                 {QStringLiteral("bucket"), bucket},
                 {QStringLiteral("generation"), QString::number(modified)},
                 {QStringLiteral("contentType"), contentType},
                 {QStringLiteral("size"), QString::number(bytes.size())},
                 {QStringLiteral("timeCreated"), updated.toText()},
                 {QStringLiteral("updated"), updated.toText()},
                 {QStringLiteral("md5Hash"),
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64())},
             });
}
