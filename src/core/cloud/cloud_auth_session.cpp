/*
 * Converts a session to and from the compact JSON kept in the secure store, tests how close its ID
 * token is to expiry, and formats it for logs with both tokens masked.
 */
#include "core/cloud/cloud_auth_session.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString uidKey = QStringLiteral("uid");
const QString emailKey = QStringLiteral("email");
const QString idTokenKey = QStringLiteral("idToken");
const QString refreshTokenKey = QStringLiteral("refreshToken");
const QString expiresAtKey = QStringLiteral("expiresAt");

} // namespace

bool CloudAuthSession::expiresWithin(const QDateTime &now, std::chrono::seconds margin) const
{
    // An invalid expiresAt counts as already expired. With a 300 s margin and an expiry at
    // 12:04:00, a check at 12:00:00 compares 12:05:00 >= 12:04:00 and gives true.
    return !expiresAt.isValid() || now.addSecs(margin.count()) >= expiresAt;
}

QString CloudAuthSession::toStoredText() const
{
    const QJsonObject object{{uidKey, uid},
                             {emailKey, email},
                             {idTokenKey, idToken},
                             {refreshTokenKey, refreshToken},
                             {expiresAtKey, expiresAt.toMSecsSinceEpoch()}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<CloudAuthSession> CloudAuthSession::fromStoredText(const QString &text)
{
    // Malformed text or a document that is not an object gives none instead of throwing.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing "expiresAt" reads as 0, the epoch, so such a session counts as expired at once.
    // Missing strings read as empty.
    CloudAuthSession session{
        .uid = object.value(uidKey).toString(),
        .email = object.value(emailKey).toString(),
        .idToken = object.value(idTokenKey).toString(),
        .refreshToken = object.value(refreshTokenKey).toString(),
        .expiresAt = QDateTime::fromMSecsSinceEpoch(object.value(expiresAtKey).toInteger(), Qt::UTC)};
    // Only the uid and the refresh token are required; an empty ID token or e-mail still gives a
    // session.
    if (session.uid.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    return session;
}

QString CloudAuthSession::toString() const
{
    // Empty tokens print as empty, so a log shows whether a token is present without showing it.
    const auto masked = [](const QString &token) {
        return token.isEmpty() ? QString() : QStringLiteral("********");
    };
    return QStringLiteral(
               "CloudAuthSession(uid: %1, email: %2, idToken: %3, refreshToken: %4, expiresAt: %5)")
        .arg(uid, email, masked(idToken), masked(refreshToken), expiresAt.toString(Qt::ISODateWithMs));
}
