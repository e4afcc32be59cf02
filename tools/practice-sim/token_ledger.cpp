/*
 * Keeps ID and refresh tokens in two hashes, each paired with a list in issue order. signIn and
 * refresh add tokens, trim drops the oldest beyond a cap, and save writes both sets to a JSON file
 * after each change. load reads that file back. The check methods only read the hashes.
 */
#include "token_ledger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <stdexcept>

namespace {
// ID tokens are issued by both signIn and refresh, while refresh tokens come only from signIn.
constexpr qsizetype kMaxIdTokens = 5000;
constexpr qsizetype kMaxRefreshTokens = 1000;
} // namespace

TokenLedger::TokenLedger(const QString &file, int lifetimeSeconds)
    : m_file(file)
    , m_lifetimeSeconds(lifetimeSeconds)
{}

bool TokenLedger::load(QString *problem)
{
    QFile file(m_file);
    // A missing file is a fresh start with no tokens, not an error.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(m_file, file.errorString());
        return false;
    }
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // An entry without a token or a uid makes the whole load fail with the message below.
    const auto read = [&](const QString &key, QHash<QString, Grant> &grants, QList<QString> &order) {
        for (const QJsonValue &value : document.value(key).toArray()) {
            const QJsonObject entry = value.toObject();
            const QString token = entry.value(QStringLiteral("token")).toString();
            const QString uid = entry.value(QStringLiteral("uid")).toString();
            if (token.isEmpty() || uid.isEmpty())
                return false;
            const QString expiry = entry.value(QStringLiteral("expiresAt")).toString();
            grants.insert(token, Grant{uid, QDateTime::fromString(expiry, Qt::ISODateWithMs)});
            order.append(token);
        }
        return true;
    };
    if (!read(QStringLiteral("idTokens"), m_idTokens, m_idOrder) ||
        !read(QStringLiteral("refreshTokens"), m_refreshTokens, m_refreshOrder)) {
        *problem = QStringLiteral("%1 is not a token file written by this simulator").arg(m_file);
        return false;
    }
    return true;
}

TokenLedger::Session TokenLedger::signIn(const QString &uid)
{
    // The refresh token is recorded and trimmed first, and the ID token follows. A single save at
    // the end writes both.
    const QString refreshToken = newToken(QStringLiteral("sim-refresh-"));
    m_refreshTokens.insert(refreshToken, Grant{uid, {}});
    m_refreshOrder.append(refreshToken);
    trim(m_refreshTokens, m_refreshOrder, kMaxRefreshTokens);
    const QString idToken = issueIdToken(uid);
    // If save throws, the new tokens stay in the hashes but are never returned to the caller.
    save();
    return {uid, idToken, refreshToken};
}

std::optional<TokenLedger::Session> TokenLedger::refresh(const QString &refreshToken)
{
    // The refresh token is returned unchanged, and only a new ID token is added. Refresh tokens
    // carry no expiry, so they stay usable until trimmed.
    const auto found = m_refreshTokens.constFind(refreshToken);
    if (found == m_refreshTokens.cend())
        return std::nullopt;
    const QString uid = found->uid;
    const QString idToken = issueIdToken(uid);
    save();
    return Session{uid, idToken, refreshToken};
}

QString TokenLedger::ownerOfIdToken(const QString &idToken) const
{
    // An unknown token yields a default Grant, whose uid is empty.
    return m_idTokens.value(idToken).uid;
}

TokenLedger::Check TokenLedger::checkIdToken(const QString &idToken, QString *uid) const
{
    const auto found = m_idTokens.constFind(idToken);
    // An empty token is unknown whatever the hash holds, and uid is left untouched in that case.
    if (idToken.isEmpty() || found == m_idTokens.cend())
        return Check::unknown;
    *uid = found->uid;
    // Expiry is inclusive: a token whose expiresAt equals now already counts as expired. uid is
    // filled for expired tokens as well.
    return found->expiresAt <= QDateTime::currentDateTimeUtc() ? Check::expired : Check::valid;
}

TokenLedger::Check TokenLedger::checkBearer(const QByteArray &authorization, QString *uid) const
{
    if (authorization.trimmed().isEmpty())
        return Check::missing;
    // The scheme is matched without regard to case: "Bearer sim-id-x" and "BEARER sim-id-x" both
    // give "sim-id-x". A header holding only spaces counts as missing, and one with another scheme
    // counts as unknown.
    const QByteArray scheme = QByteArrayLiteral("bearer ");
    if (!authorization.toLower().startsWith(scheme))
        return Check::unknown;
    return checkIdToken(QString::fromLatin1(authorization.mid(scheme.size()).trimmed()), uid);
}

QString TokenLedger::newToken(const QString &prefix)
{
    // 32 random bytes become 43 URL-safe base64 characters, with no padding, after the prefix.
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return prefix + QString::fromLatin1(
                        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString TokenLedger::issueIdToken(const QString &uid)
{
    const QString token = newToken(QStringLiteral("sim-id-"));
    // Example: with a lifetime of 3600, the token expires one hour after it is issued, in UTC.
    m_idTokens.insert(token, Grant{uid, QDateTime::currentDateTimeUtc().addSecs(m_lifetimeSeconds)});
    m_idOrder.append(token);
    trim(m_idTokens, m_idOrder, kMaxIdTokens);
    return token;
}

void TokenLedger::trim(QHash<QString, Grant> &grants, QList<QString> &order, qsizetype bound)
{
    // Example: with a bound of 1000 and 1001 entries, the first entry in order is removed from
    // both the list and the hash.
    while (order.size() > bound)
        grants.remove(order.takeFirst());
}

void TokenLedger::save() const
{
    const auto write = [](const QHash<QString, Grant> &grants, const QList<QString> &order) {
        QJsonArray entries;
        for (const QString &token : order) {
            // Entries are written in list order, so a reload restores the issue order that trim
            // depends on.
            const Grant grant = grants.value(token);
            QJsonObject entry{{QStringLiteral("token"), token}, {QStringLiteral("uid"), grant.uid}};
            // Refresh tokens have no valid expiry, so their entries carry no "expiresAt" key.
            if (grant.expiresAt.isValid())
                entry.insert(QStringLiteral("expiresAt"), grant.expiresAt.toString(Qt::ISODateWithMs));
            entries.append(entry);
        }
        return entries;
    };
    const QJsonObject document{{QStringLiteral("idTokens"), write(m_idTokens, m_idOrder)},
                               {QStringLiteral("refreshTokens"), write(m_refreshTokens, m_refreshOrder)}};
    // mkpath creates the data folder on the first save.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the previous file whole.
    QSaveFile file(m_file);
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Compact);
    // A failed open, a short write or a failed commit throws runtime_error with the file's error
    // text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(m_file, file.errorString()).toStdString());
}
