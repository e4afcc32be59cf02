#pragma once

#include <QList>
#include <QString>

// The practice accounts of the authentication service: those of an --accounts file and, with the
// sample seed, the demonstration account and a disabled one. Fixed for the life of the process.
class AccountDirectory
{
public:
    struct Account
    {
        QString email; // kept in lower case: the service compares addresses without case
        QString password;
        QString uid;
        bool disabled = false;
        QString customToken; // empty: none
    };

    static QString sampleEmail();
    static QString samplePassword();
    static QString disabledSampleEmail();

    // Reads a JSON list of {"email", "password", "uid", "disabled", "customToken"}; only "email"
    // and "password" are required. False, with the reason, when the file is unreadable or an
    // entry is malformed, repeats an address, an id or a custom token.
    bool loadFile(const QString &path, QString *problem);
    // Adds the two sample accounts, unless the file already holds their addresses.
    void addSampleAccounts();

    static bool isWellFormedEmail(const QString &email);

    const Account *byEmail(const QString &email) const;
    const Account *byUid(const QString &uid) const;
    const Account *byCustomToken(const QString &token) const;
    qsizetype size() const { return m_accounts.size(); }

private:
    // An id derived from the address, so that a restart with the same file keeps every id.
    static QString uidFor(const QString &email);
    bool add(const Account &account, QString *problem);

    QList<Account> m_accounts;
};
