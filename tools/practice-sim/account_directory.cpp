/*
 * Holds the practice accounts in one list, filled from a JSON file, from the two built-in sample
 * accounts, or from both. Each entry goes through add, which refuses a second account with the
 * same address, the same uid or the same non-empty custom token. Lookups scan the list in
 * insertion order. Addresses are stored in lower case so that byEmail can match an address typed
 * with any case. An account without a uid gets one derived from its lower-cased address by uidFor,
 * so the same file gives the same ids on every run.
 */
#include "account_directory.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

QString AccountDirectory::sampleEmail()
{
    return QStringLiteral("cabinet-demo@veltaro.test");
}

QString AccountDirectory::samplePassword()
{
    return QStringLiteral("veltaro-demo");
}

QString AccountDirectory::disabledSampleEmail()
{
    return QStringLiteral("desactive@veltaro.test");
}

bool AccountDirectory::isWellFormedEmail(const QString &email)
{
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return form.match(email).hasMatch();
}

bool AccountDirectory::loadFile(const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The parse error is not reported on its own: text that does not parse gives a null document,
    // which fails the array test below with the same message.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isArray()) {
        *problem = QStringLiteral("%1 must hold a JSON list of accounts").arg(path);
        return false;
    }
    const QStringList known = {QStringLiteral("email"), QStringLiteral("password"), QStringLiteral("uid"),
                               QStringLiteral("disabled"), QStringLiteral("customToken")};
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A list item that is not an object becomes an empty object here, so it passes the key
        // scan and is refused by the isObject test further down.
        const QJsonObject entry = entries.at(i).toObject();
        const QString where = QStringLiteral("%1, account %2").arg(path).arg(i + 1);
        // A misspelt key would silently leave an account without what the test meant to give it.
        for (const QString &key : entry.keys()) {
            if (!known.contains(key)) {
                *problem = QStringLiteral("%1: unknown key \"%2\" (known: %3)")
                               .arg(where, key, known.join(QStringLiteral(", ")));
                return false;
            }
        }
        const QJsonValue email = entry.value(QStringLiteral("email"));
        const QJsonValue password = entry.value(QStringLiteral("password"));
        const QJsonValue uid = entry.value(QStringLiteral("uid"));
        const QJsonValue disabled = entry.value(QStringLiteral("disabled"));
        const QJsonValue customToken = entry.value(QStringLiteral("customToken"));
        // "uid" and "customToken" may be absent but never an empty text, and "disabled" must be a
        // real boolean when present, so "true" written as text is refused.
        if (!entries.at(i).isObject() || !email.isString() || !isWellFormedEmail(email.toString()) ||
            !password.isString() || !(uid.isUndefined() || (uid.isString() && !uid.toString().isEmpty())) ||
            !(disabled.isUndefined() || disabled.isBool()) ||
            !(customToken.isUndefined() || (customToken.isString() && !customToken.toString().isEmpty()))) {
            *problem =
                QStringLiteral("%1: needs a well-formed \"email\" and a \"password\" text; \"uid\" and "
                               "\"customToken\" are non-empty texts and \"disabled\" a boolean when given")
                    .arg(where);
            return false;
        }
        Account account;
        // Lower-casing here keeps the stored form that byEmail compares against, and it makes the
        // derived uid the same for every spelling of an address.
        account.email = email.toString().toLower();
        account.password = password.toString();
        account.uid = uid.isString() ? uid.toString() : uidFor(account.email);
        account.disabled = disabled.toBool(false);
        // An absent customToken gives an empty text, which means the account has none.
        account.customToken = customToken.toString();
        QString duplicate;
        // Accounts added before a failing entry stay in the directory, because loading stops at
        // the first problem and removes nothing.
        if (!add(account, &duplicate)) {
            *problem = QStringLiteral("%1: %2").arg(where, duplicate);
            return false;
        }
    }
    return true;
}

void AccountDirectory::addSampleAccounts()
{
    QString ignored;
    // The fields follow the order of Account: email, password, uid, disabled, customToken. A
    // failed add is ignored, so a sample is skipped when the file already holds its address or its
    // uid.
    add({sampleEmail(), samplePassword(), QStringLiteral("sim-uid-cabinet-demo"), false, {}}, &ignored);
    add({disabledSampleEmail(), samplePassword(), QStringLiteral("sim-uid-desactive"), true, {}}, &ignored);
}

bool AccountDirectory::add(const Account &account, QString *problem)
{
    if (byEmail(account.email)) {
        *problem = QStringLiteral("the address %1 is already taken").arg(account.email);
        return false;
    }
    if (byUid(account.uid)) {
        *problem = QStringLiteral("the uid %1 is already taken").arg(account.uid);
        return false;
    }
    // Many accounts have no custom token, so an empty token is never treated as a duplicate.
    if (!account.customToken.isEmpty() && byCustomToken(account.customToken)) {
        *problem = QStringLiteral("that custom token is already given to another account");
        return false;
    }
    m_accounts.append(account);
    return true;
}

const AccountDirectory::Account *AccountDirectory::byEmail(const QString &email) const
{
    // Stored addresses are already lower case, so lower-casing the query is enough for a match
    // that ignores case.
    const QString wanted = email.toLower();
    for (const Account &account : m_accounts) {
        if (account.email == wanted)
            return &account;
    }
    return nullptr;
}

const AccountDirectory::Account *AccountDirectory::byUid(const QString &uid) const
{
    for (const Account &account : m_accounts) {
        if (account.uid == uid)
            return &account;
    }
    return nullptr;
}

const AccountDirectory::Account *AccountDirectory::byCustomToken(const QString &token) const
{
    for (const Account &account : m_accounts) {
        // The empty test means that a query for an empty token never matches an account without
        // one.
        if (!account.customToken.isEmpty() && account.customToken == token)
            return &account;
    }
    return nullptr;
}

QString AccountDirectory::uidFor(const QString &email)
{
    // 28 characters, the length of the service's own ids.
    const QByteArray hash = QCryptographicHash::hash(email.toUtf8(), QCryptographicHash::Sha256);
    // SHA-256 gives 32 bytes, which are 43 characters in unpadded URL-safe Base64. Replacing '-'
    // and '_' leaves only letters and digits, and left(28) keeps the first 28 characters.
    return QString::fromLatin1(hash.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                                   .replace('-', 'x')
                                   .replace('_', 'y'))
        .left(28);
}
