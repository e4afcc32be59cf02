/*
 * Builds the French message for any exception. Registered text sources get the first say, an
 * HttpFailure then gets a text chosen by its kind, and anything else falls back to errorText. The
 * sources and the details switch come from the constructor, or otherwise from the registry's
 * ErrorTextSources at each call. A bad response tries its body as JSON, first through the sources'
 * body hooks, then as the gateway's message record, before falling back to a status title and
 * code. With details on, the HTTP texts end with a debug block on the request and the response.
 */
#include "core/presentation/helpers/error_display_helper.h"

#include "core/di/service_locator.h"
#include "core/http/http_failure.h"
#include "core/interceptors/http_error_log_text.h"
#include "core/utils/app_exception.h"
#include "core/utils/json_reader.h"
#include "core/utils/json_utils.h"

#include <QDebug>
#include <QStringList>

#include <optional>

namespace {

const QChar lineBreak = QLatin1Char('\n');

QString twoLines(const QString &first, const QString &second)
{
    return first + lineBreak + second;
}

// Two lines for each transport failure. BadResponse and Unknown return empty here because
// failureMessage routes them to their own methods.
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

// Unlisted codes get the generic title, as does 0, the status used for a failure without a
// response.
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
    // The result is discarded; the call is there so that a stackTrace of the wrong shape throws
    // just as a missing message does.
    reader.nullableStringList(QStringLiteral("stackTrace"));
    return reader.requireString(QStringLiteral("message"));
}

// The body of a bad answer read as JSON (UTF-8); undefined when it is empty or not JSON.
QJsonValue bodyJson(const QByteArray &body)
{
    // An empty body skips the parse and its debug line.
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
    // Each value goes through shownHeaderValue together with its name. Two headers give, for
    // example, {Accept: application/json, X-Id: 7}.
    for (const auto &[name, value] : headers)
        entries.append(QString::fromUtf8(name) + QStringLiteral(": ") +
                       HttpErrorLogText::shownHeaderValue(name, QString::fromUtf8(value)));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

namespace {
// The registry's sources; none while it has no ErrorTextSources (early start-up, bare tests).
std::shared_ptr<ErrorTextSources> registrySources()
{
    ServiceLocator &locator = sl();
    // Checked before get() so that a registry without ErrorTextSources yields null.
    return locator.isRegistered<ErrorTextSources>() ? locator.get<ErrorTextSources>() : nullptr;
}
} // namespace

ErrorDisplayHelper::ErrorDisplayHelper() = default;

ErrorDisplayHelper::ErrorDisplayHelper(Sources sources, DetailsSwitch showHttpErrorDetails)
    : m_sources(std::move(sources))
    , m_showHttpErrorDetails(std::move(showHttpErrorDetails))
{}

bool ErrorDisplayHelper::showsDetails() const
{
    // Given sources mean the constructor's switch decides, and an empty switch means off; the
    // registry is asked only when no sources were given.
    if (m_sources)
        return m_showHttpErrorDetails && m_showHttpErrorDetails();
    const auto registry = registrySources();
    return registry && registry->showsHttpErrorDetails();
}

ErrorDisplayHelper::Sources ErrorDisplayHelper::sources() const
{
    // Otherwise the registry's current list, which is empty before the registry has
    // ErrorTextSources.
    if (m_sources)
        return *m_sources;
    const auto registry = registrySources();
    return registry ? registry->sources() : Sources();
}

std::optional<QString> ErrorDisplayHelper::sourceText(const std::exception &error) const
{
    const bool details = showsDetails();
    // Sources are asked in list order and the first text wins, so an earlier source shadows later
    // ones for the same error.
    for (const ErrorTextSources::Source &source : sources())
        if (std::optional<QString> text = source->textFor(error, details))
            return text;
    return std::nullopt;
}

std::optional<QString> ErrorDisplayHelper::bodySourceText(const QJsonObject &body) const
{
    const bool details = showsDetails();
    for (const ErrorTextSources::Source &source : sources())
        if (std::optional<QString> text = source->textForErrorBody(body, details))
            return text;
    return std::nullopt;
}

QString ErrorDisplayHelper::getErrorMessage(const std::exception &error) const
{
    if (std::optional<QString> text = sourceText(error))
        return *text;
    if (const auto *failure = dynamic_cast<const HttpFailure *>(&error))
        return failureMessage(*failure);
    return errorText(error);
}

QString ErrorDisplayHelper::failureMessage(const HttpFailure &failure) const
{
    // Unknown and transport kinds always append the debug block. Bad responses add it only on
    // their status path, so a source or gateway text carries none.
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
    // Without an HttpUnknownError, or without a stored cause, the failure's own message goes under
    // "Erreur inconnue.".
    const auto *unknown = dynamic_cast<const HttpUnknownError *>(&failure);
    if (!unknown || !unknown->cause())
        return unknownText(failure.message());
    try {
        // Rethrowing is how the stored exception_ptr is matched by type. A std::exception cause is
        // offered to the sources first, then shown through errorText.
        std::rethrow_exception(unknown->cause());
    } catch (const std::exception &cause) {
        return sourceText(cause).value_or(unknownText(errorText(cause)));
    } catch (...) {
        // A cause of any other type falls back to the failure's own message.
        return unknownText(failure.message());
    }
}

QString ErrorDisplayHelper::badResponseMessage(const HttpFailure &failure) const
{
    // With no response the status is 0 and the JSON is null, so such a failure ends on the status
    // path with "Le serveur a renvoyé une erreur 0.".
    const int status = failure.response() ? failure.response()->statusCode : 0;
    const QJsonValue json = failure.response() ? bodyJson(failure.response()->body) : QJsonValue();
    // Only a JSON object is tried; arrays, scalars, and empty or unparsable bodies go straight to
    // the status text.
    if (json.isObject()) {
        const QJsonObject object = json.toObject();
        if (std::optional<QString> text = bodySourceText(object))
            return *text;
        // A gateway message is returned as it stands, without the debug block. A body of another
        // shape only writes a debug line and falls through.
        try {
            return gatewayErrorMessage(object);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Failed to parse error response: ") + errorText(error);
        }
    }
    // For 404 with no usable body: "Ressource introuvable", a line break, "Le serveur a renvoyé
    // une erreur 404.", then the debug block when details are on.
    return twoLines(statusTitle(status), QStringLiteral("Le serveur a renvoyé une erreur %1.").arg(status)) +
           debugBlock(failure);
}

QString ErrorDisplayHelper::debugBlock(const HttpFailure &failure) const
{
    // Empty with details off, so callers can always append the result.
    if (!showsDetails())
        return {};
    const HttpRequest &request = failure.request();
    QStringList lines{QStringLiteral("---- HTTP debug information ----"),
                      QStringLiteral("REQUEST: ") + request.summary()};
    // Headers and bodies get a line only when they are non-empty; the response lines appear only
    // when the failure carries a response.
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
    // The leading break starts the block on its own line below the message text.
    return lineBreak + lines.join(lineBreak);
}
