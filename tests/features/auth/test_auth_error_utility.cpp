/*
 * Checks the French message that AuthErrorUtility::getErrorMessage builds for a failure. Each
 * known cloud sign-in code maps to a fixed sentence, an unknown code falls back to a generic
 * sentence, and an exception that is not a CloudAuthException gets its own generic prefix.
 */
#include "core/cloud/cloud_auth_exception.h"
#include "features/auth/presentation/auth_error_utility.h"
#include "support/isolated_user_folders.h"

#include <stdexcept>

// The French texts of sign-in failures.
class TestAuthErrorUtility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void authenticationCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid-email") << "invalid-email"
                                       << "Adresse e-mail invalide.";
        QTest::newRow("user-disabled") << "user-disabled"
                                       << "Le compte utilisateur a été désactivé.";
        QTest::newRow("user-not-found") << "user-not-found"
                                        << "Aucun utilisateur trouvé avec cet e-mail.";
        QTest::newRow("wrong-password") << "wrong-password"
                                        << "Le mot de passe est incorrect.";
        QTest::newRow("invalid-credential")
            << "invalid-credential"
            << "Les informations d'authentification fournies sont incorrectes ou mal formées.";
        QTest::newRow("requires-recent-login")
            << "requires-recent-login"
            << "Veuillez confirmer votre mot de passe pour supprimer le compte.";
        // An unlisted code is kept in the text: the generic sentence, a line break, the code, a
        // space, then the exception's message with a full stop added, as traced from "Trop
        // d'essais".
        QTest::newRow("other code") << "too-many-requests"
                                    << "Une erreur inconnue est survenue :\ntoo-many-requests Trop d'essais.";
    }

    void authenticationCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(AuthErrorUtility::getErrorMessage(CloudAuthException(code, QStringLiteral("Trop d'essais"))),
                 text);
    }

    void otherError()
    {
        // A plain std::runtime_error takes the other branch: its what() text follows a different
        // generic sentence and a line break, with nothing appended.
        QCOMPARE(AuthErrorUtility::getErrorMessage(std::runtime_error("boom")),
                 QStringLiteral("Une erreur est survenue.\nboom"));
    }
};

VELTARO_TEST_MAIN(TestAuthErrorUtility)
#include "test_auth_error_utility.moc"
