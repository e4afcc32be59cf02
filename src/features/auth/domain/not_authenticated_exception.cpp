/*
 * The message is a fixed French text asking the user to sign out and sign in again; toString
 * returns exactly that message.
 */
#include "features/auth/domain/not_authenticated_exception.h"

QString NotAuthenticatedException::defaultMessage()
{
    return QStringLiteral("Il semblerait que vous n'êtes pas connecté.\n"
                          "Merci de vous déconnecter et vous connecter à nouveau.");
}

NotAuthenticatedException::NotAuthenticatedException()
    : AuthException(defaultMessage())
{}

QString NotAuthenticatedException::toString() const
{
    return message();
}
