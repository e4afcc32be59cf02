#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The tokens the authentication service handed out: opaque random texts remembered here with the
// account they stand for, ID tokens with an expiry. Kept in the data folder, so that a client
// restarted against a restarted simulator still holds a session, as it would with the real
// service.
class TokenLedger
{
public:
    struct Session
    {
        QString uid;
        QString idToken;
        QString refreshToken;
    };

    enum class Check
    {
        valid,
        missing, // no "Authorization: Bearer …" header at all
        unknown, // a bearer the simulator never issued, or not a bearer
        expired,
    };

    TokenLedger(const QString &file, int lifetimeSeconds);

    // Reads the remembered tokens; false, with the reason, when the file exists but is damaged.
    bool load(QString *problem);

    int lifetimeSeconds() const { return m_lifetimeSeconds; }

    // A new ID token and a new refresh token for the account. Throws std::runtime_error when the
    // file cannot be written.
    Session signIn(const QString &uid);
    // A new ID token under the same refresh token; nothing for a refresh token never issued.
    std::optional<Session> refresh(const QString &refreshToken);

    // The account of an ID token the simulator issued, expired or not; empty when unknown.
    QString ownerOfIdToken(const QString &idToken) const;
    Check checkIdToken(const QString &idToken, QString *uid) const;
    // Reads "Authorization: Bearer <ID token>".
    Check checkBearer(const QByteArray &authorization, QString *uid) const;

private:
    struct Grant
    {
        QString uid;
        QDateTime expiresAt; // invalid for refresh tokens, which do not expire
    };

    static QString newToken(const QString &prefix);
    QString issueIdToken(const QString &uid);
    // Forgets the oldest tokens beyond a bound, so that a long run cannot grow without end.
    static void trim(QHash<QString, Grant> &grants, QList<QString> &order, qsizetype bound);
    void save() const;

    QString m_file;
    int m_lifetimeSeconds;
    QHash<QString, Grant> m_idTokens;
    QList<QString> m_idOrder;
    QHash<QString, Grant> m_refreshTokens;
    QList<QString> m_refreshOrder;
};
