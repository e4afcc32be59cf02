// practice-sim: the practice server played on loopback for tests and local runs.

#include "event_hub.h"
#include "fault_injector.h"
#include "practice_server.h"
#include "practice_store.h"
#include "rendition_cache.h"
#include "rest_router.h"
#include "sample_seeder.h"
#include "sim_log.h"
#include "termination_signals.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>

#include <cstdio>

namespace {
enum ExitCode
{
    kExitOk = 0,
    kExitUsage = 1,
    kExitBind = 2,
    kExitData = 3,
};

constexpr quint16 kDefaultPort = 32768;

const char kDescription[] = R"(Plays the practice server on loopback: its REST interface and its WebSocket
(ws://<address>:<port>/api/ws?userId=<user id>) on one port.

Ready line: once listening, prints exactly one line on standard output,
  practice-sim: listening on http://<address>:<port>
and flushes it. Everything else goes to standard error: one line per request
(method, path and query, status, duration), one per WebSocket connect,
disconnect and event.

Exit codes: 0 after SIGINT or SIGTERM, 1 bad arguments (including a --listen
address outside 127.0.0.0/8), 2 the address and port cannot be bound,
3 the data folder cannot be created or read.

Data folder: users/<user folder>/patients.json and
users/<user folder>/media/<patient folder>/<file>, renditions in cache/.
Folder and file names are made by the simulator, never taken from a client.
Uploaded media keep the uploaded file name as id; a name already taken for the
patient becomes "name (2).ext", "name (3).ext", ...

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

Control routes (simulator only, for tests), JSON bodies, answer 204:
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
  POST /sim/reset  Forgets every pending failure and delay.)";

QHostAddress loopbackAddress(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol ||
        !address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8))
        return {};
    return address;
}

void printLine(FILE *stream, const QString &line)
{
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
    std::fflush(stream);
}
} // namespace

int main(int argc, char **argv)
{
    // The sample pictures are painted with text, which needs a GUI application but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    installQtMessageLog();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("practice-sim"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Address to listen on; must be in 127.0.0.0/8."),
                                          QStringLiteral("address"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Data folder, created when missing; kept across restarts."),
        QStringLiteral("folder"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral("\"empty\" (default) or \"sample\": a dozen patients with pictures for the user %1, "
                       "added when that user does not exist yet.")
            .arg(SampleSeeder::sampleUserId()),
        QStringLiteral("kind"), QStringLiteral("empty"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port (default %1, the only one the client uses).").arg(kDefaultPort),
        QStringLiteral("port"), QString::number(kDefaultPort));
    const QCommandLineOption quietOption(
        QStringLiteral("quiet"), QStringLiteral("No request, connection or event lines on standard error."));
    parser.addOptions({listenOption, dataOption, seedOption, portOption, quietOption});
    parser.process(app);

    const auto usageError = [](const QString &message) {
        printLine(stderr, QStringLiteral("practice-sim: %1 (see --help)").arg(message));
        return kExitUsage;
    };
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    if (!parser.isSet(listenOption))
        return usageError(QStringLiteral("--listen is required"));
    const QHostAddress address = loopbackAddress(parser.value(listenOption));
    if (address.isNull())
        return usageError(
            QStringLiteral("--listen must be an IPv4 address in 127.0.0.0/8 (loopback only), got \"%1\"")
                .arg(parser.value(listenOption)));
    if (!parser.isSet(dataOption) || parser.value(dataOption).isEmpty())
        return usageError(QStringLiteral("--data is required"));
    const QString seed = parser.value(seedOption);
    if (seed != QLatin1String("empty") && seed != QLatin1String("sample"))
        return usageError(QStringLiteral("--seed must be \"empty\" or \"sample\", got \"%1\"").arg(seed));
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port == 0 || port > 65535)
        return usageError(QStringLiteral("--port must be a number from 1 to 65535"));
    setSimLogQuiet(parser.isSet(quietOption));

    const QString dataFolder = QDir(parser.value(dataOption)).absolutePath();
    if (!QDir().mkpath(dataFolder)) {
        printLine(stderr, QStringLiteral("practice-sim: cannot create the data folder %1").arg(dataFolder));
        return kExitData;
    }
    PracticeStore store(dataFolder);
    QString problem;
    if (!store.load(&problem)) {
        printLine(stderr, QStringLiteral("practice-sim: cannot load the data folder: %1").arg(problem));
        return kExitData;
    }
    bool seeded = false;
    if (seed == QLatin1String("sample")) {
        try {
            QElapsedTimer clock;
            clock.start();
            seeded = SampleSeeder(store).seed();
            if (seeded)
                logTraffic(QStringLiteral("sample practice drawn in %1 ms").arg(clock.elapsed()));
        } catch (const PracticeStore::StorageError &failure) {
            printLine(stderr, QStringLiteral("practice-sim: cannot write the sample practice: %1")
                                  .arg(QString::fromStdString(failure.what())));
            return kExitData;
        }
    }

    RenditionCache renditions(dataFolder + QStringLiteral("/cache"));
    EventHub events;
    FaultInjector faults;
    RestRouter router(store, renditions, events);
    PracticeServer server(router, faults, events);
    if (!server.listen(address, static_cast<quint16>(port), &problem)) {
        printLine(stderr, QStringLiteral("practice-sim: %1").arg(problem));
        return kExitBind;
    }

    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, &app, [](int signalNumber) {
        logTraffic(QStringLiteral("signal %1 received, stopping").arg(signalNumber));
        QCoreApplication::quit();
    });

    printLine(stdout,
              QStringLiteral("practice-sim: listening on http://%1:%2").arg(address.toString()).arg(port));
    if (seed == QLatin1String("sample")) {
        printLine(stderr,
                  QStringLiteral("practice-sim: sample practice for user %1 (%2 patients, %3 photos%4)")
                      .arg(SampleSeeder::sampleUserId())
                      .arg(store.patientCount(SampleSeeder::sampleUserId()))
                      .arg(store.mediaCount(SampleSeeder::sampleUserId()))
                      .arg(seeded ? QStringLiteral(", drawn now") : QStringLiteral(", already there")));
    }
    return QCoreApplication::exec() == 0 ? kExitOk : kExitUsage;
}
