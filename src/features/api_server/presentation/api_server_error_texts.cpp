/*
 * Turns the practice server's error codes into French user texts, whether the error arrives as an
 * ApiServerException or as an error record parsed from a response body. Both entry points reduce
 * the error to a code and a server message, then share serverCodeMessage. That function looks the
 * code up in codeText and, with details on, appends the server's own message. An unknown code
 * falls back to the raw server message, and anything that is neither kind of error gives no text.
 */
#include "features/api_server/presentation/api_server_error_texts.h"

#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/models/server_error_model.h"

namespace {

const QChar lineBreak = QLatin1Char('\n');

QString twoLines(const QString &first, const QString &second)
{
    return first + lineBreak + second;
}

// The French text for one of the practice server's own codes; none for the others.
std::optional<QString> codeText(const QString &code, const QString &serverMessage)
{
    if (code == u"USER_NOT_FOUND")
        return twoLines(QStringLiteral("Utilisateur introuvable."),
                        QStringLiteral("Le dossier utilisateur n'existe pas encore sur le serveur. Veuillez "
                                       "créer un patient pour initialiser votre dossier."));
    if (code == u"PATIENT_NOT_FOUND")
        return twoLines(QStringLiteral("Patient introuvable."),
                        QStringLiteral("Le patient demandé n'existe pas sur le serveur."));
    if (code == u"INVALID_REQUEST")
        return twoLines(QStringLiteral("Requête invalide."), serverMessage);
    if (code == u"INTERNAL_ERROR")
        return twoLines(
            QStringLiteral("Erreur interne du serveur."),
            QStringLiteral("Une erreur s'est produite côté serveur. Veuillez réessayer plus tard."));
    if (code == u"UNAUTHORIZED")
        return twoLines(
            QStringLiteral("Non autorisé."),
            QStringLiteral("Vous n'avez pas les permissions nécessaires pour effectuer cette action."));
    if (code == u"MEDIA_ALREADY_EXISTS")
        return QStringLiteral("Ce fichier existe déjà pour ce patient.");
    if (code == u"UNKNOWN_ERROR")
        return twoLines(QStringLiteral("Erreur inconnue."), serverMessage);
    // An unlisted code gives no text here, so serverCodeMessage shows the server's message exactly
    // as it came.
    return std::nullopt;
}

QString serverCodeMessage(const QString &code, const QString &serverMessage, bool withDetails)
{
    const std::optional<QString> text = codeText(code, serverMessage);
    if (!text)
        return serverMessage;
    // The details follow after a blank line. They are skipped when the text already quotes the
    // message, as the INVALID_REQUEST and UNKNOWN_ERROR texts do, so the message is not shown
    // twice.
    if (withDetails && !text->contains(serverMessage))
        return *text + lineBreak + lineBreak + serverMessage;
    return *text;
}

} // namespace

std::optional<QString> ApiServerErrorTexts::textFor(const std::exception &error, bool withDetails) const
{
    // Only an ApiServerException carries a code and message; every other exception gives no text.
    if (const auto *server = dynamic_cast<const ApiServerException *>(&error))
        return serverCodeMessage(server->code(), server->message(), withDetails);
    return std::nullopt;
}

std::optional<QString> ApiServerErrorTexts::textForErrorBody(const QJsonObject &body, bool withDetails) const
{
    try {
        // Parsing throws when the body does not have the server's error shape, and the catch below
        // turns that into no text.
        const ServerErrorModel model = ServerErrorModel::fromJson(body);
        return serverCodeMessage(model.error.code, model.error.message, withDetails);
    } catch (const std::exception &) {
        return std::nullopt; // not the practice server's record
    }
}
