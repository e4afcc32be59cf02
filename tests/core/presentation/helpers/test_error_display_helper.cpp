/*
 * Tests how ErrorDisplayHelper turns an exception into the text shown to the user. Each row pairs
 * an error with a details flag, which reaches the helper through a callback, and with the exact
 * expected message. Server codes map to French texts, transport failures map to kind-specific
 * texts, and bad HTTP answers map either to a title per status or to a message read from a JSON
 * body. With details on, server messages follow after a blank line, and transport and status
 * failures also get a debug block in which secrets are masked. Two more tests check a flag that
 * follows settings loaded later, and a default-built helper.
 */
#include "core/http/http_failure.h"
#include "core/presentation/helpers/error_display_helper.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/server_configuration_exception.h"
#include "features/api_server/presentation/api_server_error_texts.h"
#include "features/user_settings/domain/load_user_settings_use_case.h"
#include "features/user_settings/domain/save_user_settings_use_case.h"
#include "features/user_settings/presentation/user_settings_notifier.h"
#include "support/isolated_user_folders.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

using Error = std::shared_ptr<const std::exception>;
// Errors are held as shared pointers to a const std::exception, so that rows of any exception type
// fit in one column.
Q_DECLARE_METATYPE(Error)

namespace {

// Heading that opens every debug block; tests look for it to tell whether details were written.
const QString debugTitle = u"---- HTTP debug information ----"_s;

// A POST with a token in the query, an Authorization header and a JSON body, so the expected debug
// block can show the query dropped, the Authorization value masked and the other header kept.
HttpRequest patientsRequest()
{
    return HttpRequest{
        .method = HttpMethod::Post,
        .url = QUrl(u"http://127.0.0.1:32768/users/u1/patients?token=secret"_s),
        .headers = {{"Authorization", "Bearer abc"}, {"X-Device-Id", "d-1"}},
        .body = HttpBody::json(QJsonDocument(QJsonObject{{u"lastName"_s, u"Zoé"_s}})),
    };
}

// A bare GET with no headers or body, so its debug block has only the request line.
HttpRequest statusRequest()
{
    return HttpRequest{.url = QUrl(u"http://127.0.0.1:32768/status"_s)};
}

// Every server error built here has status 404; the rows depend only on the code and the message.
Error server(const QString &code, const QString &message)
{
    return std::make_shared<ApiServerException>(code, message, 404);
}

// An empty content type means the response has no headers at all; otherwise a Set-Cookie header is
// added so that one row can check it is masked.
Error badAnswer(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
{
    HttpResponse response{.statusCode = status, .body = body};
    if (!contentType.isEmpty())
        response.headers = {{"Content-Type", contentType}, {"Set-Cookie", "session=1"}};
    return std::make_shared<HttpBadResponse>(statusRequest(), response);
}

// The server texts are the only text source given to the helper in these tests.
ErrorDisplayHelper::Sources serverTexts()
{
    return {std::make_shared<ApiServerErrorTexts>()};
}

QString lines(const QStringList &parts)
{
    return parts.join(u'\n');
}

// In-memory settings repository: load returns a copy of the stored entity and save replaces it, so
// the notifier below can load settings without touching disk.
class StoredSettings final : public IUserSettingsRepository
{
public:
    explicit StoredSettings(UserSettingsEntity stored)
        : m_stored(stored)
    {}
    QCoro::Task<UserSettingsEntity> load() override { co_return UserSettingsEntity(m_stored); }
    QCoro::Task<> save(UserSettingsEntity settings) override
    {
        m_stored = settings;
        co_return;
    }

private:
    UserSettingsEntity m_stored;
};

} // namespace

class TestErrorDisplayHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void getErrorMessage_data()
    {
        QTest::addColumn<Error>("error");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("expected");

        const QString serverText = u"Patient p-9 not found"_s;
        // For each code, the text shown with details off and whether details on append a blank
        // line and the server message; codes whose text already ends with that message do not
        // append it again.
        const struct
        {
            const char *code;
            QString text; // details off
            bool appendsServerMessage;
        } codes[] = {
            {"USER_NOT_FOUND",
             u"Utilisateur introuvable.\nLe dossier utilisateur n'existe pas encore sur le serveur. Veuillez "
             u"créer un patient pour initialiser votre dossier."_s,
             true},
            {"PATIENT_NOT_FOUND", u"Patient introuvable.\nLe patient demandé n'existe pas sur le serveur."_s,
             true},
            {"INVALID_REQUEST", u"Requête invalide.\n"_s + serverText, false},
            {"INTERNAL_ERROR",
             u"Erreur interne du serveur.\nUne erreur s'est produite côté serveur. Veuillez réessayer plus tard."_s,
             true},
            {"UNAUTHORIZED",
             u"Non autorisé.\nVous n'avez pas les permissions nécessaires pour effectuer cette action."_s,
             true},
            {"MEDIA_ALREADY_EXISTS", u"Ce fichier existe déjà pour ce patient."_s, true},
            {"UNKNOWN_ERROR", u"Erreur inconnue.\n"_s + serverText, false},
            {"HTTP_ERROR", serverText, false},
            {"NOT_FOUND", serverText, false},
        };
        // Each code yields two rows; for example PATIENT_NOT_FOUND with details expects its two
        // lines, then a blank line, then "Patient p-9 not found".
        for (const auto &code : codes) {
            const Error error = server(QString::fromLatin1(code.code), serverText);
            QTest::addRow("%s", code.code) << error << false << code.text;
            QTest::addRow("%s with details", code.code)
                << error << true
                << (code.appendsServerMessage ? code.text + u"\n\n"_s + serverText : code.text);
        }

        // An error that is not an HTTP failure falls back to what(), and no debug block is added
        // even with details on.
        QTest::newRow("not an HTTP failure: what()")
            << Error(std::make_shared<std::runtime_error>("disk full")) << true << u"disk full"_s;
        // ServerConfigurationException must give its own English text even with details off.
        QTest::newRow("not an HTTP failure: text form")
            << Error(std::make_shared<ServerConfigurationException>()) << false
            << u"Server IP not set. Call setServerIp() first."_s;

        const HttpRequest request = patientsRequest();
        // Transport failures built on one request; the second argument shows in the expected text
        // only for HttpUnknownError without a cause, while a wrapped cause supplies its what() or
        // has its server code mapped.
        const struct
        {
            const char *name;
            Error error;
            QString text;
        } kinds[] = {
            {"connection time-out", std::make_shared<HttpConnectionTimeout>(request, u"t"_s),
             u"Délai de connexion dépassé.\nLe serveur ne répond pas, vérifiez votre connexion internet."_s},
            {"send time-out", std::make_shared<HttpSendTimeout>(request, u"t"_s),
             u"Délai d'envoi dépassé.\nLa requête met trop de temps à partir, réessayez."_s},
            {"receive time-out", std::make_shared<HttpReceiveTimeout>(request, u"t"_s),
             u"Délai de réception dépassé.\nLe serveur met trop de temps à répondre, réessayez."_s},
            {"bad certificate", std::make_shared<HttpBadCertificate>(request, u"t"_s),
             u"Certificat de sécurité invalide.\nImpossible d'établir une connexion sécurisée avec le serveur."_s},
            {"cancelled", std::make_shared<HttpCancelled>(request, u"t"_s),
             u"Requête annulée.\nLa connexion au serveur a été interrompue."_s},
            {"connection error", std::make_shared<HttpConnectionError>(request, u"t"_s),
             u"Erreur de connexion.\nImpossible de joindre le serveur, vérifiez votre connexion internet."_s},
            {"other, without cause", std::make_shared<HttpUnknownError>(request, u"The request failed: x"_s),
             u"Erreur inconnue.\nThe request failed: x"_s},
            {"other, wrapping an error",
             std::make_shared<HttpUnknownError>(request, u"t"_s,
                                                std::make_exception_ptr(std::runtime_error("decoder broke"))),
             u"Erreur inconnue.\ndecoder broke"_s},
            {"other, wrapping a server code",
             std::make_shared<HttpUnknownError>(
                 request, u"t"_s,
                 std::make_exception_ptr(ApiServerException(u"MEDIA_ALREADY_EXISTS"_s, u"dup"_s, 409))),
             u"Ce fichier existe déjà pour ce patient."_s},
        };
        // Debug block expected for patientsRequest: the query string is gone from the URL, the
        // Authorization value is masked, and the JSON body is printed in compact form.
        const QString requestBlock =
            lines({debugTitle, u"REQUEST: POST http://127.0.0.1:32768/users/u1/patients"_s,
                   u"Request headers: {Authorization: ********, X-Device-Id: d-1}"_s,
                   u"Request data: {\"lastName\":\"Zoé\"}"_s});
        // Each kind yields one row without details and one where the debug block follows after a
        // single newline; only the row that wraps MEDIA_ALREADY_EXISTS first gets a blank line and
        // the message "dup".
        for (const auto &kind : kinds) {
            QTest::addRow("%s", kind.name) << kind.error << false << kind.text;
            // The server code's blank line and message come before the block.
            const QString withCode =
                kind.text.startsWith(u"Ce fichier"_s) ? kind.text + u"\n\ndup"_s : kind.text;
            QTest::addRow("%s with details", kind.name)
                << kind.error << true << withCode + u'\n' + requestBlock;
        }

        // With no body and no content type, the text is the generic title plus the status line,
        // and the debug block stops after RESPONSE STATUS because there are no headers or data.
        QTest::newRow("503 without body")
            << badAnswer(503, {}, {}) << false
            << u"Une erreur s'est produite\nLe serveur a renvoyé une erreur 503."_s;
        QTest::newRow("503 without body, with details")
            << badAnswer(503, {}, {}) << true
            << lines({u"Une erreur s'est produite"_s, u"Le serveur a renvoyé une erreur 503."_s, debugTitle,
                      u"REQUEST: GET http://127.0.0.1:32768/status"_s, u"RESPONSE STATUS: 503"_s});
        // A body that is not JSON is printed raw after the response headers, and the cookie value
        // is masked.
        QTest::newRow("503 HTML page, with details")
            << badAnswer(503, "<html>down</html>", "text/html") << true
            << lines({u"Une erreur s'est produite"_s, u"Le serveur a renvoyé une erreur 503."_s, debugTitle,
                      u"REQUEST: GET http://127.0.0.1:32768/status"_s, u"RESPONSE STATUS: 503"_s,
                      u"Response headers: {Content-Type: text/html, Set-Cookie: ********}"_s,
                      u"Response data: <html>down</html>"_s});
        // Titles per status; a status with no entry, such as 418, gets the generic title. The body
        // "[]" is valid JSON but not an object, so only the title and the status line remain.
        const struct
        {
            int status;
            QString title;
        } titles[] = {{400, u"Requête incorrecte"_s},
                      {401, u"Non autorisé"_s},
                      {403, u"Accès refusé"_s},
                      {404, u"Ressource introuvable"_s},
                      {409, u"Conflit (données déjà existantes)"_s},
                      {500, u"Erreur interne du serveur"_s},
                      {502, u"Serveur temporairement indisponible"_s},
                      {418, u"Une erreur s'est produite"_s}};
        for (const auto &title : titles)
            QTest::addRow("bare status %d", title.status)
                << badAnswer(title.status, "[]") << false
                << title.title + u"\nLe serveur a renvoyé une erreur %1."_s.arg(title.status);
        // An object whose error field is a string instead of an object is treated as if it had no
        // body.
        QTest::newRow("object of neither shape")
            << badAnswer(400, R"({"error":"bad"})") << false
            << u"Requête incorrecte\nLe serveur a renvoyé une erreur 400."_s;

        // A body in the server's error shape is read as a server error: the code picks the text,
        // details add the message after a blank line, and no debug block follows.
        QTest::newRow("server error body, no debug block")
            << badAnswer(404, R"({"error":{"code":"PATIENT_NOT_FOUND","message":"Patient p-9 not found"}})")
            << true
            << u"Patient introuvable.\nLe patient demandé n'existe pas sur le serveur.\n\nPatient p-9 not found"_s;
        // The body is still parsed as JSON when it is labelled as an octet stream, and its UTF-8
        // accents must survive.
        QTest::newRow("server error body, raw UTF-8 bytes with accents")
            << badAnswer(400,
                         u"{\"error\":{\"code\":\"INVALID_REQUEST\",\"message\":\"Prénom déjà utilisé\"}}"_s
                             .toUtf8(),
                         "application/octet-stream")
            << false << u"Requête invalide.\nPrénom déjà utilisé"_s;
        // A body with a message and a stack trace of strings shows the message alone, with no
        // debug block even when details are on.
        QTest::newRow("gateway error body")
            << badAnswer(
                   500, u"{\"message\":\"Caméra non détectée\",\"stackTrace\":[\"at capture()\"]}"_s.toUtf8())
            << true << u"Caméra non détectée"_s;
        // The stack trace is optional for this shape.
        QTest::newRow("gateway error body without stack trace")
            << badAnswer(500, R"({"message":"Gateway busy"})") << false << u"Gateway busy"_s;
        // A stack trace that holds anything other than strings disqualifies the body, so the
        // status title is used instead.
        QTest::newRow("gateway body with a stack trace of numbers")
            << badAnswer(500, R"({"message":"x","stackTrace":[1]})") << false
            << u"Erreur interne du serveur\nLe serveur a renvoyé une erreur 500."_s;
    }

    void getErrorMessage()
    {
        QFETCH(Error, error);
        QFETCH(bool, details);
        QFETCH(QString, expected);
        // The details callback captures the row's flag by value.
        const ErrorDisplayHelper helper(serverTexts(), [details] { return details; });
        QCOMPARE(helper.getErrorMessage(*error), expected);
    }

    // The helper calls the callback on each message, so a notifier whose settings load
    // asynchronously can change the result between two calls.
    void detailsFollowTheUserSettingsOnceLoaded()
    {
        const auto repository =
            std::make_shared<StoredSettings>(UserSettingsEntity{.showHttpErrorDetails = true});
        const auto settings =
            std::make_shared<UserSettingsNotifier>(std::make_shared<LoadUserSettingsUseCase>(repository),
                                                   std::make_shared<SaveUserSettingsUseCase>(repository));
        const ErrorDisplayHelper helper(serverTexts(),
                                        [settings] { return settings->shouldShowHttpErrorDetails(); });
        const ApiServerException error(u"PATIENT_NOT_FOUND"_s, u"gone"_s, 404);
        // Before loading finishes the notifier must report details off, so only the code's text is
        // shown.
        QCOMPARE(helper.getErrorMessage(error),
                 u"Patient introuvable.\nLe patient demandé n'existe pas sur le serveur."_s);
        // Once loaded, the stored true flag takes effect and the server message "gone" is appended
        // after a blank line.
        QTRY_VERIFY(settings->isLoaded());
        QVERIFY(helper.getErrorMessage(error).endsWith(u"\n\ngone"_s));
    }

    void withoutRegisteredSettingsTheDetailsAreOff()
    {
        const HttpCancelled cancelled(patientsRequest(), u"t"_s);
        // A default-constructed helper must behave as if details are off.
        QVERIFY(!ErrorDisplayHelper().getErrorMessage(cancelled).contains(debugTitle));
    }
};

VELTARO_TEST_MAIN(TestErrorDisplayHelper)
#include "test_error_display_helper.moc"
