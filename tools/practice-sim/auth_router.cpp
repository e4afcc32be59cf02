/*
 * Serves the sign-in, account lookup and token refresh endpoints from a read-only AccountDirectory
 * and a TokenLedger that issues sessions. handle first refuses unknown paths and any method other
 * than POST with a 404, then checks the API key, then sends the request to one handler per path.
 * Every handler except refresh reads its input from a JSON object body. Refresh accepts a form or
 * a JSON body. Each handler returns the service's error code as text, or a 200 JSON answer. A
 * std::runtime_error thrown while handling is logged and turned into a 500 INTERNAL answer.
 */
#include "auth_router.h"

#include "account_directory.h"
#include "cloud_answer.h"
#include "sim_log.h"
#include "token_ledger.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {
// Compared with the decoded path, so a percent-encoded colon still matches.
const QString kSignInWithPassword = QStringLiteral("/v1/accounts:signInWithPassword");
const QString kSignInWithCustomToken = QStringLiteral("/v1/accounts:signInWithCustomToken");
const QString kLookup = QStringLiteral("/v1/accounts:lookup");
const QString kToken = QStringLiteral("/v1/token");

// The moment the simulator started stands for the creation of every account.
const qint64 kCreatedAt = QDateTime::currentMSecsSinceEpoch();

// The fields shared by the password sign-in answer. expiresIn is the lifetime in seconds written
// as text, and displayName is always empty.
QJsonObject signedIn(const AccountDirectory::Account &account, const TokenLedger::Session &session,
                     int lifetimeSeconds)
{
    return {
        {QStringLiteral("localId"), account.uid},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("displayName"), QString()},
        {QStringLiteral("idToken"), session.idToken},
        {QStringLiteral("refreshToken"), session.refreshToken},
        {QStringLiteral("expiresIn"), QString::number(lifetimeSeconds)},
    };
}
} // namespace

AuthRouter::AuthRouter(const AccountDirectory &accounts, TokenLedger &tokens, const QString &apiKey)
    : m_accounts(accounts)
    , m_tokens(tokens)
    , m_apiKey(apiKey)
{}

bool AuthRouter::owns(const SimRequest &request)
{
    // The colon may arrive percent-encoded; the decoded path decides.
    const QString path = request.decodedPath();
    // Any /v1/accounts: path is claimed, not only the three that are served, so an unknown
    // accounts method reaches handle and gets its 404.
    return path.startsWith(QLatin1String("/v1/accounts:")) || path == kToken;
}

SimResponse AuthRouter::handle(const SimRequest &request)
{
    const QString path = request.decodedPath();
    const bool known =
        path == kSignInWithPassword || path == kSignInWithCustomToken || path == kLookup || path == kToken;
    // The path and method are checked before the API key, so a wrong path gets a 404 even without
    // a key.
    if (!known || request.method != QLatin1String("POST"))
        return CloudAnswer::rpcError(
            404, QStringLiteral("NOT_FOUND"),
            QStringLiteral("%1 %2 is not served by practice-sim (POST %3, %4, %5 or %6)")
                .arg(request.method, path, kSignInWithPassword, kSignInWithCustomToken, kLookup, kToken));
    if (!hasValidKey(request))
        return CloudAnswer::apiKeyInvalid();
    try {
        // The token endpoint reads its body in its own way, form or JSON, so it skips readBody.
        if (path == kToken)
            return refresh(request);
        QJsonObject body;
        if (std::optional<SimResponse> invalid = readBody(request, &body))
            return *invalid;
        if (path == kSignInWithPassword)
            return signInWithPassword(body);
        if (path == kSignInWithCustomToken)
            return signInWithCustomToken(body);
        return lookup(body);
    } catch (const std::runtime_error &failure) {
        logProblem(QStringLiteral("cloud: %1").arg(QString::fromStdString(failure.what())));
        return CloudAnswer::rpcError(500, QStringLiteral("INTERNAL"), QString::fromStdString(failure.what()));
    }
}

bool AuthRouter::hasValidKey(const SimRequest &request) const
{
    const QString key = request.queryValue(QStringLiteral("key"));
    const QString header = QString::fromLatin1(request.header(QByteArrayLiteral("X-Goog-Api-Key")));
    // A key in the query decides on its own: a wrong query key fails even when the header holds
    // the right one. The header is only looked at when the query has no key.
    return key == m_apiKey || (key.isEmpty() && header == m_apiKey);
}

std::optional<SimResponse> AuthRouter::readBody(const SimRequest &request, QJsonObject *body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    // Valid JSON that is not an object, such as a list, is reported as "not an object"; text that
    // does not parse is reported with the parser's message.
    if (!document.isObject())
        return CloudAnswer::rpcError(400, QStringLiteral("INVALID_ARGUMENT"),
                                     QStringLiteral("Invalid JSON payload received. The body must be a JSON "
                                                    "object (%1).")
                                         .arg(parseError.error == QJsonParseError::NoError
                                                  ? QStringLiteral("not an object")
                                                  : parseError.errorString()));
    *body = document.object();
    return std::nullopt;
}

SimResponse AuthRouter::signInWithPassword(const QJsonObject &body)
{
    // A missing field turns into an empty text, so a body without "email" gets INVALID_EMAIL and
    // one without "password" gets MISSING_PASSWORD.
    const QString email = body.value(QStringLiteral("email")).toString();
    const QString password = body.value(QStringLiteral("password")).toString();
    if (!AccountDirectory::isWellFormedEmail(email))
        return CloudAnswer::identityError(QStringLiteral("INVALID_EMAIL"));
    if (password.isEmpty())
        return CloudAnswer::identityError(QStringLiteral("MISSING_PASSWORD"));
    // The checks run in order: unknown address, then wrong password, then disabled. A disabled
    // account given a wrong password therefore gets INVALID_PASSWORD.
    const AccountDirectory::Account *const account = m_accounts.byEmail(email);
    if (!account)
        return CloudAnswer::identityError(QStringLiteral("EMAIL_NOT_FOUND"));
    if (account->password != password)
        return CloudAnswer::identityError(QStringLiteral("INVALID_PASSWORD"));
    if (account->disabled)
        return CloudAnswer::identityError(QStringLiteral("USER_DISABLED"));
    // Each successful sign-in asks the ledger for a new session, so earlier sessions are not
    // reused.
    QJsonObject answer = signedIn(*account, m_tokens.signIn(account->uid), m_tokens.lifetimeSeconds());
    answer.insert(QStringLiteral("kind"), QStringLiteral("identitytoolkit#VerifyPasswordResponse"));
    answer.insert(QStringLiteral("registered"), true);
    return CloudAnswer::json(200, answer);
}

SimResponse AuthRouter::signInWithCustomToken(const QJsonObject &body)
{
    const QString token = body.value(QStringLiteral("token")).toString();
    if (token.isEmpty())
        return CloudAnswer::identityError(QStringLiteral("MISSING_CUSTOM_TOKEN"));
    // The client keeps its last ID token and signs in with it as a custom token; the simulator
    // takes any ID token it issued, expired or not, besides the custom tokens of --accounts.
    const AccountDirectory::Account *account = m_accounts.byCustomToken(token);
    if (!account)
        account = m_accounts.byUid(m_tokens.ownerOfIdToken(token));
    if (!account)
        return CloudAnswer::identityError(QStringLiteral("INVALID_CUSTOM_TOKEN"));
    if (account->disabled)
        return CloudAnswer::identityError(QStringLiteral("USER_DISABLED"));
    // The answer carries a new session, not the token that was presented.
    const TokenLedger::Session session = m_tokens.signIn(account->uid);
    return CloudAnswer::json(
        200, QJsonObject{
                 {QStringLiteral("kind"), QStringLiteral("identitytoolkit#VerifyCustomTokenResponse")},
                 {QStringLiteral("idToken"), session.idToken},
                 {QStringLiteral("refreshToken"), session.refreshToken},
                 {QStringLiteral("expiresIn"), QString::number(m_tokens.lifetimeSeconds())},
                 {QStringLiteral("isNewUser"), false},
             });
}

SimResponse AuthRouter::lookup(const QJsonObject &body)
{
    QString uid;
    // checkIdToken fills uid. Any result other than valid or expired, including a missing idToken,
    // becomes INVALID_ID_TOKEN.
    switch (m_tokens.checkIdToken(body.value(QStringLiteral("idToken")).toString(), &uid)) {
    case TokenLedger::Check::valid:
        break;
    case TokenLedger::Check::expired:
        return CloudAnswer::identityError(QStringLiteral("TOKEN_EXPIRED"));
    default:
        return CloudAnswer::identityError(QStringLiteral("INVALID_ID_TOKEN"));
    }
    const AccountDirectory::Account *const account = m_accounts.byUid(uid);
    if (!account)
        return CloudAnswer::identityError(QStringLiteral("USER_NOT_FOUND"));
    if (account->disabled)
        return CloudAnswer::identityError(QStringLiteral("USER_DISABLED"));
    // The same start moment is written in three forms. createdAt and lastLoginAt are milliseconds
    // as text, passwordUpdatedAt is milliseconds as a number, and validSince is whole seconds as
    // text, so 5000123 gives "5000". "disabled" is written as false because disabled accounts
    // returned earlier.
    const QString created = QString::number(kCreatedAt);
    const QJsonObject provider{{QStringLiteral("providerId"), QStringLiteral("password")},
                               {QStringLiteral("federatedId"), account->email},
                               {QStringLiteral("email"), account->email},
                               {QStringLiteral("rawId"), account->email}};
    const QJsonObject user{
        {QStringLiteral("localId"), account->uid},
        {QStringLiteral("email"), account->email},
        {QStringLiteral("emailVerified"), true},
        {QStringLiteral("providerUserInfo"), QJsonArray{provider}},
        {QStringLiteral("passwordUpdatedAt"), static_cast<double>(kCreatedAt)},
        {QStringLiteral("validSince"), QString::number(kCreatedAt / 1000)},
        {QStringLiteral("disabled"), false},
        {QStringLiteral("createdAt"), created},
        {QStringLiteral("lastLoginAt"), created},
    };
    return CloudAnswer::json(
        200, QJsonObject{{QStringLiteral("kind"), QStringLiteral("identitytoolkit#GetAccountInfoResponse")},
                         {QStringLiteral("users"), QJsonArray{user}}});
}

SimResponse AuthRouter::refresh(const SimRequest &request)
{
    // The service takes a form, as the public documentation shows, or JSON.
    QString grantType;
    QString refreshToken;
    // The content type is lower-cased and only its prefix is compared, so "Application/JSON;
    // charset=utf-8" counts as JSON. A JSON body that does not parse gives an empty object and
    // ends at MISSING_GRANT_TYPE.
    if (request.header(QByteArrayLiteral("Content-Type")).toLower().startsWith("application/json")) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        grantType = body.value(QStringLiteral("grant_type")).toString();
        refreshToken = body.value(QStringLiteral("refresh_token")).toString();
    } else {
        QByteArray form = request.body;
        // A form writes spaces as '+', which QUrlQuery keeps as a literal plus sign, so each '+'
        // becomes %20 before decoding: "a+b" reads as "a b". The body is copied first because
        // replace changes the array in place.
        const QUrlQuery query(QString::fromLatin1(form.replace('+', "%20")));
        grantType = query.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
        refreshToken = query.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
    }
    if (grantType.isEmpty())
        return CloudAnswer::secureTokenError(QStringLiteral("MISSING_GRANT_TYPE"));
    if (grantType != QLatin1String("refresh_token"))
        return CloudAnswer::secureTokenError(QStringLiteral("INVALID_GRANT_TYPE"));
    if (refreshToken.isEmpty())
        return CloudAnswer::secureTokenError(QStringLiteral("MISSING_REFRESH_TOKEN"));
    // The ledger gives a new session for a known refresh token, or nothing when it does not know
    // the token.
    const std::optional<TokenLedger::Session> session = m_tokens.refresh(refreshToken);
    if (!session)
        return CloudAnswer::secureTokenError(QStringLiteral("INVALID_REFRESH_TOKEN"));
    const AccountDirectory::Account *const account = m_accounts.byUid(session->uid);
    if (!account)
        return CloudAnswer::secureTokenError(QStringLiteral("USER_NOT_FOUND"));
    if (account->disabled)
        return CloudAnswer::secureTokenError(QStringLiteral("USER_DISABLED"));
    // access_token and id_token both carry the new ID token, and expires_in is the lifetime in
    // seconds written as text.
    return CloudAnswer::json(200,
                             QJsonObject{
                                 {QStringLiteral("access_token"), session->idToken},
                                 {QStringLiteral("expires_in"), QString::number(m_tokens.lifetimeSeconds())},
                                 {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                 {QStringLiteral("refresh_token"), session->refreshToken},
                                 {QStringLiteral("id_token"), session->idToken},
                                 {QStringLiteral("user_id"), session->uid},
                                 {QStringLiteral("project_id"), QStringLiteral("0")},
                             });
}
