// practice-sim: the practice server played on loopback for tests and local runs.

#include "account_directory.h"
#include "auth_router.h"
#include "cloud_control.h"
#include "cloud_seeder.h"
#include "cloud_server.h"
#include "event_hub.h"
#include "fault_injector.h"
#include "firestore_router.h"
#include "firestore_store.h"
#include "function_router.h"
#include "gateway_camera.h"
#include "gateway_device.h"
#include "gateway_log_files.h"
#include "gateway_router.h"
#include "gateway_server.h"
#include "gateway_update_applier.h"
#include "ota_release_control.h"
#include "practice_server.h"
#include "practice_store.h"
#include "rendition_cache.h"
#include "rest_router.h"
#include "sample_seeder.h"
#include "sim_log.h"
#include "storage_router.h"
#include "termination_signals.h"
#include "token_ledger.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>

#include <cstdio>

namespace {
// Process exit statuses, as listed in the --help text. parser.process ends the process on its own
// for --help and for an unknown option, before any of these is returned.
enum ExitCode
{
    kExitOk = 0,
    // Every argument check returns this through usageError, and so does a bad bucket name. main
    // also returns it when the event loop ends with a non-zero code.
    kExitUsage = 1,
    // The practice, cloud or gateway listener could not bind its address and port.
    kExitBind = 2,
    // The data or cloud folder could not be created or loaded, or the sample practice or sample
    // cloud could not be written.
    kExitData = 3,
};

// Used both as the --port default and in its help text.
constexpr quint16 kDefaultPort = 32768;
// The --cloud-port default. Passing 0 turns the whole cloud off: no cloud folder, no cloud data
// loaded, no cloud listener and no cloud ready line.
constexpr quint16 kDefaultCloudPort = 9099;
// Default for --token-lifetime, in seconds; any value given must be at least 1 to pass the check
// in main.
constexpr int kDefaultTokenLifetime = 3600;
// The key the authentication calls must carry as ?key= when --api-key is not given. An empty
// --api-key is refused.
const char kDefaultApiKey[] = "sim-api-key";
// The default --bucket. With the cloud on, it must pass the storage router's bucket-name check at
// start, or start ends with a usage error.
const char kDefaultBucket[] = "veltaro-sim.appspot.com";
// Read only when --gateway-token is absent from the command line.
const char kGatewayTokenVariable[] = "VELTARO_GATEWAY_UPDATE_TOKEN";

// The --help text. It documents the routes, error codes, exit codes and the exact ready lines, and
// the lines main prints to standard output must keep the same wording.
const char kDescription[] = R"(Plays, on loopback, the practice server (its REST interface and its WebSocket
ws://<address>:<port>/api/ws?userId=<user id>, on one port) and the small part of
the product's cloud that the client uses (on a second port of the same address).

Ready lines: once listening, prints on standard output exactly
  practice-sim: listening on http://<address>:<port>
  practice-sim: cloud on http://<address>:<cloud port>
  practice-sim: gateway on http://<gateway address>:5001
(the second one only when the cloud is on, the third only with --gateway) and
flushes them. Everything else goes to standard error: one line per request
(method, path and status; the cloud's without their query, which may carry a
key), one per WebSocket connect, disconnect and event. No line ever holds a
token or a key, and the only password written is the sample account's, once,
at start.

Exit codes: 0 after SIGINT or SIGTERM, 1 bad arguments (including a --listen
or --gateway address outside 127.0.0.0/8 and an unreadable --accounts file),
2 an address and port cannot be bound, 3 the data folder cannot be created or
read.

Data folder: users/<user folder>/patients.json and
users/<user folder>/media/<patient folder>/<file>, renditions in cache/.
Folder and file names are made by the simulator, never taken from a client.
Uploaded media keep the uploaded file name as id; a name already taken for the
patient becomes "name (2).ext", "name (3).ext", ...
The cloud keeps cloud/firestore.json (documents), cloud/sessions.json (tokens
handed out) and cloud/storage/<bucket>/<object path> (files served as objects).

REST routes (U = user id, P = patient id, M = media id, each percent-encoded
as one path segment; * = needs a non-empty deviceId query):
  GET    /api/status                                  200 {"status":"ok"}
  POST   /api/users/U *                               201 created, 200 known
  GET    /api/users/U/stats *                         200 usage statistics
  GET    /api/users/U/patients *                      200 {"patients":[...]}
  POST   /api/users/U/patients *                      200 patient (JSON names)
  PUT    /api/users/U/patients/P *                    200 patient (JSON names)
  DELETE /api/users/U/patients/P *                    204
  POST   /api/users/U/patients/P/opened *             204
  POST   /api/users/U/patients/closed *               204
  GET    /api/users/U/patients/P/medias *             200 {"media":[...]}
  POST   /api/users/U/patients/P/medias *             200 media (multipart "file")
  PUT    /api/users/U/patients/P/medias/M/edited *    200 media (multipart "file")
  DELETE /api/users/U/patients/P/medias/M *           204
  GET    /api/users/U/patients/P/medias/M/raw         200 the uploaded bytes
  GET    /api/users/U/patients/P/medias/M/preview     200 JPEG within 1280 px
  GET    /api/users/U/patients/P/medias/M/thumbnail   200 JPEG within 256 px
Errors are {"error":{"code":...,"message":...}}: 400 MISSING_DEVICE_ID,
400 INVALID_BODY, 404 USER_NOT_FOUND (until POST /api/users/U),
404 PATIENT_NOT_FOUND, 404 MEDIA_NOT_FOUND, 404 NOT_FOUND, 405
METHOD_NOT_ALLOWED, 415 UNSUPPORTED_MEDIA (no rendition of a non-picture),
500 STORAGE_ERROR. Every change is pushed to all of the user's WebSockets as
an event carrying the deviceId of the call that made it; {"type":"ping"} is
answered with {"type":"pong"}.

Cloud routes, all on the cloud port. The client's base addresses are all
http://<address>:<cloud port>, except the functions' base address, which is
http://<address>:<cloud port>/functions.
  Authentication (every call needs ?key=<--api-key>, else 400 with
  "API key not valid. Please pass a valid API key." and the reason
  API_KEY_INVALID in "details"):
  POST /v1/accounts:signInWithPassword     {"email","password","returnSecureToken"}
       200 {"localId","email","idToken","refreshToken","expiresIn","registered"}
  POST /v1/accounts:signInWithCustomToken  {"token","returnSecureToken"}
       200 {"idToken","refreshToken","expiresIn","isNewUser"}; the token is an
       ID token this simulator issued (expired or not) or the "customToken"
       of an --accounts entry
  POST /v1/accounts:lookup                 {"idToken"} 200 {"users":[{"localId","email",...}]}
  POST /v1/token                           form grant_type=refresh_token&refresh_token=...
       200 {"id_token","refresh_token" (the same),"expires_in","user_id",...}
  Errors are {"error":{"code":400,"message":CODE,...}} with CODE one of
  INVALID_EMAIL, MISSING_PASSWORD, EMAIL_NOT_FOUND, INVALID_PASSWORD,
  USER_DISABLED, MISSING_CUSTOM_TOKEN, INVALID_CUSTOM_TOKEN, INVALID_ID_TOKEN,
  TOKEN_EXPIRED, MISSING_GRANT_TYPE, INVALID_GRANT_TYPE,
  MISSING_REFRESH_TOKEN, INVALID_REFRESH_TOKEN. ID and refresh tokens are
  opaque texts; an ID token expires after --token-lifetime seconds.

  Document database, one database whatever the project id (D = the path of a
  document below .../documents, C = of a collection; every call needs
  "Authorization: Bearer <unexpired ID token>": none 403 PERMISSION_DENIED,
  unknown or expired 401 UNAUTHENTICATED):
  POST /v1/projects/<p>/databases/(default)/documents/C[?documentId=id]  create
  GET  /v1/projects/<p>/databases/(default)/documents/D[?transaction=t]  get
  POST /v1/projects/<p>/databases/(default)/documents:commit
       writes: update (with or without updateMask: merge when present),
       delete, transform; updateTransforms setToServerValue REQUEST_TIME,
       increment, maximum, minimum, appendMissingElements,
       removeAllFromArray; currentDocument exists or updateTime; optional
       "transaction"
  POST .../documents:beginTransaction   {"options":{"readWrite":{}}} -> {"transaction"}
  POST .../documents:rollback           {"transaction"}
  POST .../documents:batchGet           {"documents":[names],"transaction"}
  POST .../documents[/D]:runQuery       {"structuredQuery":{"from":[{"collectionId"}],
                                          "orderBy":[...],"limit":n,"offset":n},
                                          "transaction"}
  Values are checked strictly: exactly one kind per value; integerValue must
  be a decimal text; unknown names anywhere are refused; a field sent in
  "update" but missing from its updateMask is refused. Errors are
  {"error":{"code":N,"message":...,"status":S}}: 400 INVALID_ARGUMENT,
  400 FAILED_PRECONDITION (updateTime precondition), 404 NOT_FOUND (missing
  document, or exists:true violated), 409 ALREADY_EXISTS (create of an
  existing id, or exists:false violated), 409 ABORTED (a document read
  through the transaction changed before its commit). Transactions are
  optimistic and end with their commit.

  File storage (no authorization):
  GET /v0/b/<bucket>/o/<object path as ONE component, "/" as %2F>?alt=media
      200 the bytes; without alt=media 200 the object's metadata;
      404 {"error":{"code":404,"message":"Not Found."}}

  Functions (POST, application/json, "Authorization: Bearer <unexpired ID
  token>" else 401 UNAUTHENTICATED; bodies checked key by key, 400 otherwise):
  POST /functions/resolveAccessGate         200 {"success":true,"outcome":
       {"severity":"none","displayTitle":"","displayMessage":"",
       "warningSnoozeHours":24,"actionUrl":null},"timestamp":...}
  POST /functions/updateUserStatsWithDaily  200 {"success":true}; "uid" must
       be the ID token's account (403 PERMISSION_DENIED otherwise)

Sample (--seed sample): the account cabinet-demo@veltaro.test, password
veltaro-demo, and the disabled account desactive@veltaro.test (same
password); the release record gateway/config/ota_releases/116 (publishedAt
2024-09-17T08:00:00Z, minGatewayVersion 110) whose script is the object
gateway/ota/116/update.sh of --bucket; the update feed
client/win/stable/latest/appcast.xml of --feed-bucket with one item,
version 1.0.0+1, written again at every start.

Control routes (simulator only, for tests), JSON bodies, answer 204 unless
said otherwise. On the practice port they act on the practice server, on the
cloud port on the cloud:
  POST /sim/fail   {"method":"GET","pathPrefix":"/api/users/u1/patients",
                    "status":500,"body":"html","times":1}
      The next matching requests fail with that status instead of being handled.
      "method": optional, any method when absent or "*".
      "pathPrefix": compared with the path as sent and with its decoded form.
      "body": "html" (text/html page), "json-error" (an error body; optional
      "code" and "message" choose its texts), "json-other" ({"unexpected":true}),
      "json-array" ([]) or "none" (no body). Default "json-error".
      "times": how many requests, default 1; -1 until /sim/reset.
  POST /sim/delay  {"method":"POST","pathPrefix":"/api/users/u1/patients","ms":3000,"times":1}
      The next matching requests are handled and answered after "ms"
      milliseconds (0 to 600000). A delay and a failure can both apply.
  POST /sim/reset  Forgets every pending failure and delay.
  POST /sim/workstation {"userId":"U","action":"createPatient","firstName":"Jean",
                         "lastName":"DUPONT","deviceId":"sim-other-workstation"}
      Makes a change as another workstation of the practice would, through the
      same code as its REST route: same store change, same events, carrying
      "deviceId" (optional, default "sim-other-workstation"). "action" and its
      fields: createPatient (firstName, lastName), renamePatient (patientId,
      firstName, lastName), deletePatient (patientId), addMedia (patientId,
      optional fileName; a generated JPEG picture, named IMG_<date_time>.jpg
      when absent), deleteMedia (patientId, mediaId), editMedia (patientId,
      mediaId; the picture retouched: a new generated JPEG under the same id),
      openPatient (patientId), closePatient (the patient this workstation has
      open); all need "userId". Answers 200 with the patient or media record
      like the REST route, 204 for deletions, opening and closing, 400
      INVALID_BODY for a missing or unknown action or field, 404
      USER_NOT_FOUND, PATIENT_NOT_FOUND or MEDIA_NOT_FOUND.
  POST /sim/workstation/stream {"userId":"U","patientId":"P","eventsPerSecond":1000,
                                "count":100000,"deviceId":"sim-other-workstation"}
      Answers 202 {"stream","count","eventsPerSecond","intervalMs"} at once,
      then pushes "count" events (up to 10000000) to the user's WebSockets at
      that steady rate (above 0, up to 10000 a second; a tick of the precise
      timer sends several when the rate needs it): media_uploaded of a new
      picture STREAM_<stream>_<n>.jpg dated now, then media_deleted of that
      picture, and so on, shaped like the REST routes' events and carrying
      "deviceId" (optional, default "sim-other-workstation"). The store is
      left alone: these pictures have no file. "eventId" is
      stream-<sequence>-<microseconds since the epoch when sent>. A new call
      replaces a running stream. No log line per event, one at start and end.
      400 INVALID_BODY, 404 USER_NOT_FOUND or PATIENT_NOT_FOUND.
  GET  /sim/workstation/stream
      200 {"running","stream","sent","count","eventsPerSecond","elapsedMs",
      "lastEventId"}: how far the last stream went.
  POST /sim/bulk {"userId":"U","patients":5000,"picturesOfFirst":2000}
      Adds "patients" patients (1 to 100000) to the user space, created when
      missing; the first one (lastName "Dossier", firstName "Grand") gets
      "picturesOfFirst" pictures (optional, default 0, up to 100000)
      IMG_00001.jpg, ..., eight a day going back from yesterday, every one the
      same small JPEG (renditions work). One write of the store, no event. Answers 200 {"userId","firstPatientId",
      "patientCount","mediaCount"} (the user's totals), 400 INVALID_BODY.
Cloud port only:
  POST /sim/cloud/answer {"function":"resolveAccessGate","status":200,"body":{...},"times":-1}
      The next calls of that function that pass the token check get this
      answer: "body" an object or list (JSON), a text (text/plain) or absent
      (no body); "times" as above, -1 until /sim/cloud/reset.
  POST /sim/cloud/reset  Forgets every scripted function answer.
  GET  /sim/cloud/documents?path=logs
      200 {"documents":[{"path","id","createTime","updateTime","fields",
      "data"}]}: the documents of a collection (or the one document at a
      document path, or all with an empty path); "fields" as stored, "data"
      as plain JSON.
  GET  /sim/cloud/functions/<name>/last[?uid=<uid>]
      200 the last JSON body the function received (from that account);
      404 before any.
  POST /sim/cloud/ota-releases {"releases":[{"id":"301","latestVersion":"301",
                                "scriptStoragePath":"gateway/ota/301/update.sh",
                                "publishedAt":"2025-01-10T08:00:00Z","releaseNotes":null,
                                "minGatewayVersion":"201","script":"#!/bin/sh\n..."}]}
      Replaces every record of gateway/config/ota_releases with these ("id"
      names the document; an empty list leaves none). Every other key is a
      field as given: "publishedAt" as a timestamp when it is RFC 3339 text,
      texts, numbers, booleans and null as themselves. "script" (optional)
      is written to --bucket at "scriptStoragePath". 200 {"releases":n}.

Capture gateway (with --gateway <address>): the gateway ("Box") with its
intra-oral camera, on <address>:5001, plain HTTP. Its photographs live in
memory only and belong to the camera (detaching it forgets them). At start:
gateway "BOX-SIM-01", version "116", battery 87; camera "IOC-2 intra-oral
camera" attached (events true, uilock false, capturetarget true, battery 64);
no photograph.
  GET    /gateway/info              200 {"gateway":{"name","version","batteryPercent"},
                                         "camera":{"name","capabilities":{"events",
                                         "uilock","capturetarget","batteryPercent"}}}
                                         ("camera" absent when none is attached)
  GET    /camera/files              200 [{"fullPath","size","mimeType","timestamp"}]
                                        (timestamp: ms since the epoch; "mimeType"
                                        absent when the camera gave none)
  GET    /camera/file/download?fullPath=F   200 the bytes
  DELETE /camera/file/delete?fullPath=F     204
  POST   /camera/files/release      {"fullPaths":[...]} 200 {"released":n}; the files
                                    are forgotten, unknown paths passed over; 404 in
                                    the old gateway mode, as versions without the route
  GET    /logs                      200 [{"fileName","content","lastModified"}]:
                                    gateway.log (grows with what happens), gateway.log.1,
                                    gateway.log.2 and, in the evil log mode,
                                    "../../evil.exe" (harmless text, also the latest)
  GET    /logs/latest               200 one such object
  POST   /gateway/update            body: the script; header X-Gateway-Token must be
                                    the update token: missing 401, wrong (or no token
                                    configured) 403, empty body 400, else 200
                                    {"message"}. The script is never run, read nor
                                    kept: only its size is logged.
Errors are {"message":...,"stackTrace":[...]}: 400 (missing fullPath query, bad
release body), 404 (unknown fullPath, unknown route), 405. The gateway port also
takes /sim/fail, /sim/delay and /sim/reset (above) for its own routes.

Gateway control routes, under /sim/gateway on the gateway port and on the
practice port (which stays up while the gateway is off). The POST routes take
a JSON object and answer 200 with the state (as GET /sim/gateway/state) unless
said otherwise; 400 INVALID_BODY, 409 CONFLICT when the device cannot:
  GET  /sim/gateway           an HTML page with buttons: take a picture (Space
                              or P), attach/detach the camera (C), old gateway
                              mode (R), switch off/on (O)
  GET  /sim/gateway/state     200 {"on","releaseRoute","evilLog","info" (as
                              /gateway/info),"files" (as /camera/files),
                              "updates":{"received","lastBytes"}}
  POST /sim/gateway/pictures  {"count":1,"mimeType":"image/jpeg","fileName":"X.JPG",
                               "timestamp":ms,"size":bytes}, all optional
      The camera takes "count" pictures (1 to 100, default 1): images drawn now,
      JPEG (PNG when "mimeType" is image/png, or is null and the name ends in
      .png), dated now unless "timestamp" is given, named
      /DCIM/100CAMERA/IMG_0001.JPG, IMG_0002.JPG, ... (.PNG for image/png).
      "mimeType" null: the file has none. "fileName": that name instead, in the
      same folder, one picture. "size" (up to 67108864): each JPEG padded with
      comment segments to that many bytes (3 more at worst), still a valid JPEG;
      a PNG or a bigger picture stays as drawn. Answers 200 {"files":[the new
      records]}; 409 without a camera or when the name is taken.
  POST /sim/gateway/camera    {"attached":true,"name":"...","batteryPercent":50,
                               "capabilities":{"events","uilock","capturetarget"}}
      "attached" true attaches the standard camera (when none is) before the
      other fields apply; false detaches it (no other field) and forgets its
      files. "name" and "batteryPercent" may be null; "capabilities" null sends
      null. Changing a camera that is not attached: 409.
  POST /sim/gateway/device    {"name":"...","version":"116-dev","batteryPercent":57.9}
      What the gateway says of itself; "version" and "batteryPercent" may be null.
  POST /sim/gateway/power     {"on":false}  off: port 5001 refuses connections
      and the open ones are closed; memory and settings are kept. {"on":true}
      listens again (500 BIND_FAILED if the port was taken meanwhile).
  POST /sim/gateway/release-route {"available":false}  old gateway mode: the
      release route answers 404; true brings it back.
  POST /sim/gateway/evil-log  {"present":true}  adds (false removes) the log
      file named "../../evil.exe".
  POST /sim/gateway/reset     {}  everything as at start, switched on.)";

QHostAddress loopbackAddress(const QString &text)
{
    QHostAddress address;
    // setAddress does not resolve names. The protocol check refuses IPv6, including its loopback,
    // before the subnet test.
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol ||
        !address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8))
        return {};
    return address;
}

// Writes one UTF-8 line and flushes at once. A reader of a piped standard output therefore sees
// each ready line as soon as it is printed, instead of when a buffer fills.
void printLine(FILE *stream, const QString &line)
{
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    // The size passed is the byte count of the UTF-8 text, not the character count, since one
    // character may take several bytes.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
    std::fflush(stream);
}
} // namespace

// Checks every option before touching the disk. It then builds the stores, routers and servers in
// dependency order and binds the practice port, the cloud port and the gateway, in that order.
// Only after that does it print the ready lines and run the event loop. Every object is a local of
// main, so the references they hold to one another stay valid until exec returns.
int main(int argc, char **argv)
{
    // The sample pictures are painted with text, which needs a GUI application but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    installQtMessageLog();
    // Built after QT_QPA_PLATFORM is set, because the platform plugin is chosen when the
    // application is constructed.
    QGuiApplication app(argc, argv);
    // The name appears in the usage line of --help.
    QGuiApplication::setApplicationName(QStringLiteral("practice-sim"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // All options are declared first, registered in one call and processed once. Every check on
    // their values comes after process.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Address to listen on; must be in 127.0.0.0/8."),
                                          QStringLiteral("address"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Data folder, created when missing; kept across restarts."),
        QStringLiteral("folder"));
    // Defaults to "empty"; any text other than the two kinds is refused after parsing.
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral("\"empty\" (default) or \"sample\": a dozen patients with pictures for the user %1, "
                       "added when that user does not exist yet.")
            .arg(SampleSeeder::sampleUserId()),
        QStringLiteral("kind"), QStringLiteral("empty"));
    // Parsed as unsigned in main. Zero and values above 65535 are refused there, so the later cast
    // to quint16 cannot truncate.
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port of the practice server (default %1, which the client does not let change).")
            .arg(kDefaultPort),
        QStringLiteral("port"), QString::number(kDefaultPort));
    const QCommandLineOption quietOption(
        QStringLiteral("quiet"), QStringLiteral("No request, connection or event lines on standard error."));
    // Unlike --port, 0 is allowed here and means no cloud.
    const QCommandLineOption cloudPortOption(
        QStringLiteral("cloud-port"),
        QStringLiteral("Port of the cloud on the same address (default %1); 0 = no cloud.")
            .arg(kDefaultCloudPort),
        QStringLiteral("port"), QString::number(kDefaultCloudPort));
    // Loaded only when given. The sample accounts are added separately, later, when --seed is
    // sample.
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"),
        QStringLiteral("JSON list of cloud accounts: [{\"email\",\"password\",\"uid\",\"disabled\","
                       "\"customToken\"}], only email and password required; the sample adds %1 (password "
                       "%2) and the disabled %3.")
            .arg(AccountDirectory::sampleEmail(), AccountDirectory::samplePassword(),
                 AccountDirectory::disabledSampleEmail()),
        QStringLiteral("file"));
    const QCommandLineOption apiKeyOption(
        QStringLiteral("api-key"),
        QStringLiteral("API key the authentication calls must carry as ?key= (default %1).")
            .arg(QString::fromLatin1(kDefaultApiKey)),
        QStringLiteral("key"), QString::fromLatin1(kDefaultApiKey));
    // Parsed as a signed int. "0", "-5" and "1.5" are all refused by the check in main.
    const QCommandLineOption tokenLifetimeOption(
        QStringLiteral("token-lifetime"),
        QStringLiteral("Seconds an ID token stays valid (default %1).").arg(kDefaultTokenLifetime),
        QStringLiteral("seconds"), QString::number(kDefaultTokenLifetime));
    const QCommandLineOption bucketOption(
        QStringLiteral("bucket"),
        QStringLiteral("Default storage bucket, where the sample puts its release script (default %1).")
            .arg(QString::fromLatin1(kDefaultBucket)),
        QStringLiteral("name"), QString::fromLatin1(kDefaultBucket));
    // When absent, the --bucket value is used, so both may name the same bucket.
    const QCommandLineOption feedBucketOption(
        QStringLiteral("feed-bucket"),
        QStringLiteral("Bucket where the sample puts the update feed (default: --bucket)."),
        QStringLiteral("name"));
    // Checked with the same loopback rule as --listen. The port is always GatewayServer::port.
    const QCommandLineOption gatewayOption(
        QStringLiteral("gateway"),
        QStringLiteral("Also play the capture gateway on this address, port %1; must be in 127.0.0.0/8.")
            .arg(GatewayServer::port),
        QStringLiteral("address"));
    // A flag only. When set, the gateway router's accepted-update hook is wired to
    // GatewayUpdateApplier::apply.
    const QCommandLineOption gatewayApplyUpdatesOption(
        QStringLiteral("gateway-apply-updates"),
        QStringLiteral("The gateway restarts after an accepted update (off for 3 s) and comes back with the "
                       "version of the published release whose script it received (its old version for "
                       "any other script). The script is compared, never run."));
    // The value, or the environment fallback, must pass GatewayRouter::isUsableToken when it is
    // not empty.
    const QCommandLineOption gatewayTokenOption(
        QStringLiteral("gateway-token"),
        QStringLiteral("Token the gateway's update route wants in X-Gateway-Token (printable ASCII); "
                       "default: the environment variable %1; without either every update is refused.")
            .arg(QString::fromLatin1(kGatewayTokenVariable)),
        QStringLiteral("token"));
    const QCommandLineOption gatewayNoReleaseOption(
        QStringLiteral("gateway-no-release"),
        QStringLiteral("Start as an old gateway whose release route answers 404."));
    const QCommandLineOption gatewayEvilLogOption(
        QStringLiteral("gateway-evil-log"),
        QStringLiteral("Start with a gateway log file named \"%1\".").arg(GatewayLogFiles::evilFileName));
    // An option left out of this list would be reported as unknown when given on the command line.
    parser.addOptions({listenOption, dataOption, seedOption, portOption, quietOption, cloudPortOption,
                       accountsOption, apiKeyOption, tokenLifetimeOption, bucketOption, feedBucketOption,
                       gatewayOption, gatewayTokenOption, gatewayNoReleaseOption, gatewayEvilLogOption,
                       gatewayApplyUpdatesOption});
    parser.process(app);

    // Prints the message on standard error with a pointer to --help and yields kExitUsage, so each
    // check can simply return its result.
    const auto usageError = [](const QString &message) {
        printLine(stderr, QStringLiteral("practice-sim: %1 (see --help)").arg(message));
        return kExitUsage;
    };
    // Positional arguments are never used, and only the first stray one is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    // --listen has no default: a missing one is refused.
    if (!parser.isSet(listenOption))
        return usageError(QStringLiteral("--listen is required"));
    const QHostAddress address = loopbackAddress(parser.value(listenOption));
    if (address.isNull())
        return usageError(
            QStringLiteral("--listen must be an IPv4 address in 127.0.0.0/8 (loopback only), got \"%1\"")
                .arg(parser.value(listenOption)));
    // Whether the gateway is played depends only on the option being present. When it is absent,
    // its empty value parses to a null address, which counts as an error only when playsGateway is
    // true.
    const bool playsGateway = parser.isSet(gatewayOption);
    const QHostAddress gatewayAddress = loopbackAddress(parser.value(gatewayOption));
    if (playsGateway && gatewayAddress.isNull())
        return usageError(
            QStringLiteral("--gateway must be an IPv4 address in 127.0.0.0/8 (loopback only), got \"%1\"")
                .arg(parser.value(gatewayOption)));
    // Gateway-only options given without --gateway are refused rather than silently ignored.
    if (!playsGateway && (parser.isSet(gatewayTokenOption) || parser.isSet(gatewayNoReleaseOption) ||
                          parser.isSet(gatewayEvilLogOption) || parser.isSet(gatewayApplyUpdatesOption)))
        return usageError(QStringLiteral("--gateway-token, --gateway-no-release, --gateway-evil-log and "
                                         "--gateway-apply-updates need --gateway"));
    // The command-line value wins over the environment. Even an empty --gateway-token counts as
    // set, so it leaves the token empty and does not fall back to the variable.
    const QString gatewayToken = parser.isSet(gatewayTokenOption)
                                     ? parser.value(gatewayTokenOption)
                                     : qEnvironmentVariable(kGatewayTokenVariable);
    // The token itself is never written, not even to say that it is wrong.
    if (!gatewayToken.isEmpty() && !GatewayRouter::isUsableToken(gatewayToken))
        return usageError(QStringLiteral("the gateway update token (--gateway-token or %1) must be printable "
                                         "ASCII without blanks at either end")
                              .arg(QString::fromLatin1(kGatewayTokenVariable)));
    // --data must be given and not empty; a relative path is made absolute further on, against the
    // current directory.
    if (!parser.isSet(dataOption) || parser.value(dataOption).isEmpty())
        return usageError(QStringLiteral("--data is required"));
    const QString seed = parser.value(seedOption);
    if (seed != QLatin1String("empty") && seed != QLatin1String("sample"))
        return usageError(QStringLiteral("--seed must be \"empty\" or \"sample\", got \"%1\"").arg(seed));
    // portValid is reused for the cloud port; toUInt sets it again on each call.
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // For example "70000", "0" and "abc" are refused here.
    if (!portValid || port == 0 || port > 65535)
        return usageError(QStringLiteral("--port must be a number from 1 to 65535"));
    const uint cloudPort = parser.value(cloudPortOption).toUInt(&portValid);
    // Zero passes this check, since it means no cloud.
    if (!portValid || cloudPort > 65535)
        return usageError(QStringLiteral("--cloud-port must be a number from 0 to 65535"));
    bool lifetimeValid = false;
    const int tokenLifetime = parser.value(tokenLifetimeOption).toInt(&lifetimeValid);
    if (!lifetimeValid || tokenLifetime < 1)
        return usageError(QStringLiteral("--token-lifetime must be a whole number of seconds, at least 1"));
    const QString apiKey = parser.value(apiKeyOption);
    if (apiKey.isEmpty())
        return usageError(QStringLiteral("--api-key must not be empty"));
    const QString bucket = parser.value(bucketOption);
    // The feed bucket defaults to --bucket.
    const QString feedBucket = parser.isSet(feedBucketOption) ? parser.value(feedBucketOption) : bucket;
    AccountDirectory accounts;
    QString problem;
    // A missing or malformed accounts file is a usage error with exit code 1, not a data error.
    if (parser.isSet(accountsOption) && !accounts.loadFile(parser.value(accountsOption), &problem))
        return usageError(QStringLiteral("--accounts: %1").arg(problem));
    // Applied before any request, traffic or sample line can be logged. printLine writes directly
    // and is not affected.
    setSimLogQuiet(parser.isSet(quietOption));

    // Made absolute once, so every folder derived from it stays absolute.
    const QString dataFolder = QDir(parser.value(dataOption)).absolutePath();
    // mkpath also succeeds when the folder already exists, so a kept data folder is reused across
    // restarts.
    if (!QDir().mkpath(dataFolder)) {
        printLine(stderr, QStringLiteral("practice-sim: cannot create the data folder %1").arg(dataFolder));
        return kExitData;
    }
    PracticeStore store(dataFolder);
    // A data folder that cannot be read ends start with kExitData, before any port is bound.
    if (!store.load(&problem)) {
        printLine(stderr, QStringLiteral("practice-sim: cannot load the data folder: %1").arg(problem));
        return kExitData;
    }
    // Records whether the sample was drawn now or was already there; the summary line at the end
    // reports which.
    bool seeded = false;
    if (seed == QLatin1String("sample")) {
        try {
            QElapsedTimer clock;
            clock.start();
            // A StorageError thrown while the sample is written is caught below and ends start
            // with kExitData.
            seeded = SampleSeeder(store).seed();
            if (seeded)
                logTraffic(QStringLiteral("sample practice drawn in %1 ms").arg(clock.elapsed()));
        } catch (const PracticeStore::StorageError &failure) {
            printLine(stderr, QStringLiteral("practice-sim: cannot write the sample practice: %1")
                                  .arg(QString::fromStdString(failure.what())));
            return kExitData;
        }
    }

    // The cloud objects are built even with --cloud-port 0, because the gateway update applier and
    // the release control take references to them. Only creating the folder and loading the data
    // depend on the cloud being on.
    const QString cloudFolder = dataFolder + QStringLiteral("/cloud");
    FirestoreStore documents(cloudFolder + QStringLiteral("/firestore.json"));
    TokenLedger tokens(cloudFolder + QStringLiteral("/sessions.json"), tokenLifetime);
    StorageRouter storage(cloudFolder + QStringLiteral("/storage"));
    if (cloudPort != 0) {
        if (!QDir().mkpath(cloudFolder + QStringLiteral("/storage"))) {
            printLine(stderr,
                      QStringLiteral("practice-sim: cannot create the cloud folder %1").arg(cloudFolder));
            return kExitData;
        }
        // The || stops at the first failing load, so problem holds that load's reason only.
        if (!documents.load(&problem) || !tokens.load(&problem)) {
            printLine(stderr, QStringLiteral("practice-sim: cannot load the cloud data: %1").arg(problem));
            return kExitData;
        }
        // filePath with a dummy object name gives an empty path for a bucket name the storage
        // router refuses, and both buckets are tested this way. The test runs only with the cloud
        // on.
        if (storage.filePath(bucket, QStringLiteral("x")).isEmpty() ||
            storage.filePath(feedBucket, QStringLiteral("x")).isEmpty())
            return usageError(
                QStringLiteral("--bucket and --feed-bucket must be bucket names (lower-case letters, "
                               "digits, \".\", \"-\", \"_\")"));
    }
    // The sample accounts are added whether or not the cloud port is open.
    if (seed == QLatin1String("sample"))
        accounts.addSampleAccounts();

    // The gateway objects are built whatever --gateway says. Without it, nothing listens on port
    // 5001 and the practice server gets no gateway control. The log files start from the current
    // time.
    GatewayLogFiles gatewayLogs(QDateTime::currentDateTime(), parser.isSet(gatewayEvilLogOption));
    // The release route starts available unless --gateway-no-release is given; the flag is negated
    // here.
    GatewayDevice gatewayDevice(
        gatewayLogs,
        GatewayDevice::Settings{GatewayNode{QStringLiteral("BOX-SIM-01"), QStringLiteral("116"), 87},
                                GatewayCamera::standard(), !parser.isSet(gatewayNoReleaseOption)});
    // An empty token becomes nullopt, meaning no token is configured, and --help says every update
    // is then refused. A set token is passed as Latin-1 bytes; it has already been checked to be
    // printable ASCII.
    GatewayRouter gatewayRouter(gatewayDevice, gatewayLogs,
                                gatewayToken.isEmpty() ? std::nullopt
                                                       : std::optional(gatewayToken.toLatin1()));
    // Each server gets its own FaultInjector, so a /sim/fail or /sim/delay sent to one port only
    // affects the requests of that port.
    FaultInjector gatewayFaults;
    GatewayServer gateway(gatewayRouter, gatewayDevice, gatewayLogs, gatewayFaults);

    RenditionCache renditions(dataFolder + QStringLiteral("/cache"));
    EventHub events;
    FaultInjector faults;
    RestRouter router(store, renditions, events);
    // Gateway control routes are served on the practice port only when the gateway is played. The
    // practice port binds first, so if it is taken, start ends before the cloud is tried.
    PracticeServer server(router, store, faults, events, playsGateway ? &gateway.control() : nullptr);
    if (!server.listen(address, static_cast<quint16>(port), &problem)) {
        printLine(stderr, QStringLiteral("practice-sim: %1").arg(problem));
        return kExitBind;
    }

    FaultInjector cloudFaults;
    AuthRouter auth(accounts, tokens, apiKey);
    FirestoreRouter firestore(documents, tokens);
    FunctionRouter functions(tokens);
    // This const seeder is handed to the release control for writing release scripts; a separate
    // seeder is made further on to write the sample.
    const CloudSeeder cloudObjects(documents, storage);
    // Built whatever the flags say, but reached only through the hook set when
    // --gateway-apply-updates is given. The lambda captures it by reference, which holds because
    // both objects live until main returns.
    GatewayUpdateApplier updateApplier(documents, storage, bucket, gatewayDevice, gateway);
    if (parser.isSet(gatewayApplyUpdatesOption))
        gatewayRouter.whenUpdateAccepted(
            [&updateApplier](const QByteArray &script) { updateApplier.apply(script); });
    OtaReleaseControl releaseControl(documents, cloudObjects, bucket);
    CloudControl cloudControl(documents, functions, releaseControl);
    // The cloud server receives its routers together with its own fault injector, separate from
    // the practice server's.
    CloudServer cloud({auth, firestore, storage, functions, cloudControl}, cloudFaults);
    const QString cloudBaseUrl = QStringLiteral("http://%1:%2").arg(address.toString()).arg(cloudPort);
    if (cloudPort != 0) {
        if (!cloud.listen(address, static_cast<quint16>(cloudPort), &problem)) {
            printLine(stderr, QStringLiteral("practice-sim: %1").arg(problem));
            return kExitBind;
        }
        // The sample release and objects are written only with the cloud on and after its port is
        // bound. A runtime_error thrown while writing them ends start with kExitData.
        if (seed == QLatin1String("sample")) {
            try {
                CloudSeeder seeder(documents, storage);
                seeder.seedRelease();
                seeder.seedObjects(bucket, feedBucket, cloudBaseUrl);
            } catch (const std::runtime_error &failure) {
                printLine(stderr, QStringLiteral("practice-sim: cannot write the sample cloud: %1")
                                      .arg(QString::fromStdString(failure.what())));
                return kExitData;
            }
        }
    }

    // The gateway binds last, after the practice and cloud ports. Its failure also ends start with
    // kExitBind.
    if (playsGateway && !gateway.listen(gatewayAddress, &problem)) {
        printLine(stderr, QStringLiteral("practice-sim: %1").arg(problem));
        return kExitBind;
    }

    // Signals are delivered through the event loop: SIGINT or SIGTERM logs one line and calls
    // quit, so exec returns 0 and main exits with kExitOk.
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, &app, [](int signalNumber) {
        logTraffic(QStringLiteral("signal %1 received, stopping").arg(signalNumber));
        QCoreApplication::quit();
    });

    // Ready lines are printed only after every listener is bound, so a reader that waits for them
    // can connect at once. Their wording must match the --help text exactly.
    printLine(stdout,
              QStringLiteral("practice-sim: listening on http://%1:%2").arg(address.toString()).arg(port));
    if (cloudPort != 0)
        printLine(stdout, QStringLiteral("practice-sim: cloud on %1").arg(cloudBaseUrl));
    if (playsGateway) {
        printLine(stdout, QStringLiteral("practice-sim: gateway on http://%1:%2")
                              .arg(gatewayAddress.toString())
                              .arg(GatewayServer::port));
        // This warning goes to standard error, so standard output holds only the documented ready
        // lines.
        if (gatewayToken.isEmpty())
            printLine(stderr, QStringLiteral("practice-sim: no gateway update token (--gateway-token or %1): "
                                             "every gateway update will be refused")
                                  .arg(QString::fromLatin1(kGatewayTokenVariable)));
    }
    // Printed whether the sample was drawn now or was already in the data folder; the counts come
    // from the store as it is now.
    if (seed == QLatin1String("sample")) {
        printLine(stderr,
                  QStringLiteral("practice-sim: sample practice for user %1 (%2 patients, %3 photos%4)")
                      .arg(SampleSeeder::sampleUserId())
                      .arg(store.patientCount(SampleSeeder::sampleUserId()))
                      .arg(store.mediaCount(SampleSeeder::sampleUserId()))
                      .arg(seeded ? QStringLiteral(", drawn now") : QStringLiteral(", already there")));
        // The only place a password is written, and only once, at start; the cloud line appears
        // only when the cloud is on.
        if (cloudPort != 0)
            printLine(stderr, QStringLiteral(
                                  "practice-sim: sample cloud account %1, password %2 (disabled account: %3)")
                                  .arg(AccountDirectory::sampleEmail(), AccountDirectory::samplePassword(),
                                       AccountDirectory::disabledSampleEmail()));
    }
    // After a signal, quit makes exec return 0; any other code ends the process with kExitUsage.
    return QCoreApplication::exec() == 0 ? kExitOk : kExitUsage;
}
