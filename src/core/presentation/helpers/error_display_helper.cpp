#include "core/presentation/helpers/error_display_helper.h"

#include "core/di/service_locator.h"
#include "core/http/http_failure.h"
#include "core/interceptors/http_error_log_text.h"
#include "core/utils/app_exception.h"
#include "core/utils/json_format_exception.h"
#include "core/utils/json_reader.h"
#include "core/utils/json_utils.h"
#include "features/api_server/data/models/server_error_model.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/user_settings/presentation/user_settings_notifier.h"

#include <QDebug>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <optional>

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
    return std::nullopt;
}

QString kindText(HttpFailure::Kind kind)
{
    switch (kind) {
    case HttpFailure::Kind::ConnectionTimeout:
        return twoLines(QStringLiteral("Délai de connexion dépassé."),
                        QStringLiteral("Le serveur ne répond pas, vérifiez votre connexion internet."));
    case HttpFailure::Kind::SendTimeout:
        return twoLines(QStringLiteral("Délai d'envoi dépassé."),
                        QStringLiteral("La requête met trop de temps à partir, réessayez."));
    case HttpFailure::Kind::ReceiveTimeout:
        return twoLines(QStringLiteral("Délai de réception dépassé."),
                        QStringLiteral("Le serveur met trop de temps à répondre, réessayez."));
    case HttpFailure::Kind::BadCertificate:
        return twoLines(QStringLiteral("Certificat de sécurité invalide."),
                        QStringLiteral("Impossible d'établir une connexion sécurisée avec le serveur."));
    case HttpFailure::Kind::Cancelled:
        return twoLines(QStringLiteral("Requête annulée."),
                        QStringLiteral("La connexion au serveur a été interrompue."));
    case HttpFailure::Kind::ConnectionError:
        return twoLines(
            QStringLiteral("Erreur de connexion."),
            QStringLiteral("Impossible de joindre le serveur, vérifiez votre connexion internet."));
    case HttpFailure::Kind::BadResponse:
    case HttpFailure::Kind::Unknown:
        break;
    }
    return {};
}

QString unknownText(const QString &wrapped)
{
    return twoLines(QStringLiteral("Erreur inconnue."), wrapped);
}

QString statusTitle(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("Requête incorrecte");
    case 401:
        return QStringLiteral("Non autorisé");
    case 403:
        return QStringLiteral("Accès refusé");
    case 404:
        return QStringLiteral("Ressource introuvable");
    case 409:
        return QStringLiteral("Conflit (données déjà existantes)");
    case 500:
        return QStringLiteral("Erreur interne du serveur");
    case 502:
        return QStringLiteral("Serveur temporairement indisponible");
    default:
        return QStringLiteral("Une erreur s'est produite");
    }
}

// The gateway's error body: a string "message" and an optional list of strings "stackTrace".
// Returns the message; throws when the object has another shape.
QString gatewayErrorMessage(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("ErrorDetailsEntity"));
    const QString message = reader.requireString(QStringLiteral("message"));
    const QJsonValue stackTrace = object.value(QStringLiteral("stackTrace"));
    if (!stackTrace.isUndefined() && !stackTrace.isNull()) {
        const QJsonArray lines = reader.requireArray(QStringLiteral("stackTrace"));
        if (!std::all_of(lines.begin(), lines.end(), [](const QJsonValue &line) { return line.isString(); }))
            throw JsonFormatException(
                QStringLiteral("ErrorDetailsEntity: \"stackTrace\" is not a list of strings"));
    }
    return message;
}

// The body of a bad answer read as JSON (UTF-8); undefined when it is empty or not JSON.
QJsonValue bodyJson(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    try {
        return parseJson(body);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Failed to parse to jsonString: ") + errorText(error);
        return QJsonValue(QJsonValue::Undefined);
    }
}

QString headersText(const HttpHeaders &headers)
{
    QStringList entries;
    for (const auto &[name, value] : headers)
        entries.append(QString::fromUtf8(name) + QStringLiteral(": ") +
                       HttpErrorLogText::shownHeaderValue(name, QString::fromUtf8(value)));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

ErrorDisplayHelper::ErrorDisplayHelper()
    : ErrorDisplayHelper(DetailsSwitch(&ErrorDisplayHelper::registryShowsHttpErrorDetails))
{}

ErrorDisplayHelper::ErrorDisplayHelper(DetailsSwitch showHttpErrorDetails)
    : m_showHttpErrorDetails(std::move(showHttpErrorDetails))
{}

ErrorDisplayHelper::ErrorDisplayHelper(std::shared_ptr<const UserSettingsNotifier> settings)
    : ErrorDisplayHelper(DetailsSwitch(
          [settings = std::move(settings)] { return settings && settings->shouldShowHttpErrorDetails(); }))
{}

bool ErrorDisplayHelper::registryShowsHttpErrorDetails()
{
    try {
        ServiceLocator &locator = sl();
        return locator.isRegistered<UserSettingsNotifier>() &&
               locator.get<UserSettingsNotifier>()->shouldShowHttpErrorDetails();
    } catch (const std::exception &) {
        return false; // the registry is not complete yet (start-up): no details
    }
}

QString ErrorDisplayHelper::getErrorMessage(const std::exception &error) const
{
    if (const auto *server = dynamic_cast<const ApiServerException *>(&error))
        return serverCodeMessage(server->code(), server->message());
    if (const auto *failure = dynamic_cast<const HttpFailure *>(&error))
        return failureMessage(*failure);
    return errorText(error);
}

QString ErrorDisplayHelper::serverCodeMessage(const QString &code, const QString &serverMessage) const
{
    const std::optional<QString> text = codeText(code, serverMessage);
    if (!text)
        return serverMessage;
    if (m_showHttpErrorDetails() && !text->contains(serverMessage))
        return *text + lineBreak + lineBreak + serverMessage;
    return *text;
}

QString ErrorDisplayHelper::failureMessage(const HttpFailure &failure) const
{
    switch (failure.kind()) {
    case HttpFailure::Kind::BadResponse:
        return badResponseMessage(failure);
    case HttpFailure::Kind::Unknown:
        return unknownFailureMessage(failure) + debugBlock(failure);
    default:
        return kindText(failure.kind()) + debugBlock(failure);
    }
}

QString ErrorDisplayHelper::unknownFailureMessage(const HttpFailure &failure) const
{
    const auto *unknown = dynamic_cast<const HttpUnknownError *>(&failure);
    if (!unknown || !unknown->cause())
        return unknownText(failure.message());
    try {
        std::rethrow_exception(unknown->cause());
    } catch (const ApiServerException &server) {
        return serverCodeMessage(server.code(), server.message());
    } catch (const std::exception &cause) {
        return unknownText(errorText(cause));
    } catch (...) {
        return unknownText(failure.message());
    }
}

QString ErrorDisplayHelper::badResponseMessage(const HttpFailure &failure) const
{
    const int status = failure.response() ? failure.response()->statusCode : 0;
    const QJsonValue json = failure.response() ? bodyJson(failure.response()->body) : QJsonValue();
    if (json.isObject()) {
        const QJsonObject object = json.toObject();
        try {
            const ServerErrorModel model = ServerErrorModel::fromJson(object);
            return serverCodeMessage(model.error.code, model.error.message);
        } catch (const std::exception &) {
            // not the practice server's record: perhaps the gateway's
        }
        try {
            return gatewayErrorMessage(object);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Failed to parse error response: ") + errorText(error);
        }
    }
    return twoLines(statusTitle(status), QStringLiteral("Le serveur a renvoyé une erreur %1.").arg(status)) +
           debugBlock(failure);
}

QString ErrorDisplayHelper::debugBlock(const HttpFailure &failure) const
{
    if (!m_showHttpErrorDetails())
        return {};
    const HttpRequest &request = failure.request();
    QStringList lines{QStringLiteral("---- HTTP debug information ----"),
                      QStringLiteral("REQUEST: ") + request.summary()};
    if (!request.headers.isEmpty())
        lines.append(QStringLiteral("Request headers: ") + headersText(request.headers));
    if (!request.body.isEmpty())
        lines.append(QStringLiteral("Request data: ") + HttpErrorLogText::requestBodyText(request.body));
    if (const std::optional<HttpResponse> &response = failure.response()) {
        lines.append(QStringLiteral("RESPONSE STATUS: %1").arg(response->statusCode));
        if (!response->headers.isEmpty())
            lines.append(QStringLiteral("Response headers: ") + headersText(response->headers));
        if (!response->body.isEmpty())
            lines.append(QStringLiteral("Response data: ") + HttpErrorLogText::responseBodyText(*response));
    }
    return lineBreak + lines.join(lineBreak);
}
