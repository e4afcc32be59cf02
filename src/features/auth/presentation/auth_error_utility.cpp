/*
 * Turns a caught exception into the French message shown for a sign-in failure. A
 * CloudAuthException whose code is in a fixed table gets that table's sentence. One with any other
 * code gets a generic sentence that carries its code and message. Any other exception gets a
 * generic first line followed by errorText of the error.
 */
#include "features/auth/presentation/auth_error_utility.h"

#include "core/cloud/cloud_auth_exception.h"
#include "core/utils/app_exception.h"

#include <QHash>

namespace {

const QHash<QString, QString> &knownCodeTexts()
{
    // A function-local static, so the table is built once on the first call and the same instance
    // is returned by reference after that.
    static const QHash<QString, QString> texts{
        {CloudAuthException::invalidEmail, QStringLiteral("Adresse e-mail invalide.")},
        {CloudAuthException::userDisabled, QStringLiteral("Le compte utilisateur a été désactivé.")},
        {CloudAuthException::userNotFound, QStringLiteral("Aucun utilisateur trouvé avec cet e-mail.")},
        {CloudAuthException::wrongPassword, QStringLiteral("Le mot de passe est incorrect.")},
        {CloudAuthException::invalidCredential,
         QStringLiteral("Les informations d'authentification fournies sont incorrectes ou mal formées.")},
        {CloudAuthException::requiresRecentLogin,
         QStringLiteral("Veuillez confirmer votre mot de passe pour supprimer le compte.")},
    };
    return texts;
}

} // namespace

QString AuthErrorUtility::getErrorMessage(const std::exception &error)
{
    if (const auto *auth = dynamic_cast<const CloudAuthException *>(&error)) {
        // Exact, case-sensitive match on the code string; a code outside the six keys falls
        // through to the generic sentence.
        if (const auto found = knownCodeTexts().constFind(auth->code()); found != knownCodeTexts().cend())
            return *found;
        // Example: code "x" with message "y" gives "Une erreur inconnue est survenue :\nx y.".
        return QStringLiteral("Une erreur inconnue est survenue :\n%1 %2.")
            .arg(auth->code(), auth->message());
    }
    // Reached for every exception that is not a CloudAuthException.
    return QStringLiteral("Une erreur est survenue.\n") + errorText(error);
}
