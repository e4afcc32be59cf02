/*
 * Drives the simulator's capture gateway over plain HTTP. Every helper goes through call(), which
 * sends one JSON request and blocks on a local event loop until the reply comes or the wait ends.
 * URLs point at two hosts: the simulator's address on port 32768 serves /sim/gateway control and
 * the REST API, and the gateway's own address on port 5001 serves its fault routes. The JSON
 * answers are reduced to path lists or to a map from media id to type.
 */
#include "support/practice_gateway_controls.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {

// Each entry's fullPath is read. An entry without one adds an empty string, so the list has as
// many items as the array.
QStringList fullPaths(const QJsonArray &files)
{
    QStringList paths;
    for (const QJsonValue &file : files)
        paths.append(file[u"fullPath"].toString());
    return paths;
}

} // namespace

QJsonObject PracticeGatewayControls::Answer::json() const
{
    // A body that is not a JSON object, such as the empty body left after a timeout, gives an
    // empty object.
    return QJsonDocument::fromJson(body).object();
}

PracticeGatewayControls::PracticeGatewayControls(PracticeSimProcess &sim, QString gatewayAddress,
                                                 QString userId)
    : m_sim(sim)
    , m_gatewayAddress(std::move(gatewayAddress))
    , m_userId(std::move(userId))
{
    // Requests bypass any system proxy, so loopback addresses are reached directly.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

PracticeGatewayControls::Answer PracticeGatewayControls::call(const QByteArray &method, const QString &url,
                                                              const QJsonObject &body)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(waitMs);
    const QByteArray bytes =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *const reply = m_network.sendCustomRequest(request, method, bytes);
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply may finish before the connect above, and then finished() has already fired.
    // Calling exec() in that case would sit out the whole wait.
    if (!reply->isFinished())
        loop.exec();
    // With no HTTP answer at all, the status attribute is missing and toInt() gives 0.
    const Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

QString PracticeGatewayControls::practiceUrl(const QString &path) const
{
    return QStringLiteral("http://%1:32768%2").arg(m_sim.address(), path);
}

QString PracticeGatewayControls::gatewayUrl(const QString &path) const
{
    return QStringLiteral("http://%1:5001%2").arg(m_gatewayAddress, path);
}

bool PracticeGatewayControls::gatewayControl(const QString &route, const QJsonObject &body)
{
    return call("POST", practiceUrl(QStringLiteral("/sim/gateway/") + route), body).status == 200;
}

bool PracticeGatewayControls::gatewayFault(const QString &route, const QJsonObject &body)
{
    return call("POST", gatewayUrl(route), body).status == 204;
}

QStringList PracticeGatewayControls::takePictures(const QJsonObject &body)
{
    const Answer taken = call("POST", practiceUrl(QStringLiteral("/sim/gateway/pictures")), body);
    // Any status other than 200 gives an empty list, the same result as a camera that took no
    // pictures.
    return taken.status == 200 ? fullPaths(taken.json()[u"files"].toArray()) : QStringList();
}

QStringList PracticeGatewayControls::gatewayFiles()
{
    return fullPaths(
        call("GET", practiceUrl(QStringLiteral("/sim/gateway/state"))).json()[u"files"].toArray());
}

QMap<QString, QString> PracticeGatewayControls::serverMedia(const QString &patientId)
{
    // Both ids are percent-encoded before they are placed in the path.
    const QString path = QStringLiteral("/api/users/%1/patients/%2/medias?deviceId=sim-test")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_userId)),
                                  QString::fromLatin1(QUrl::toPercentEncoding(patientId)));
    QMap<QString, QString> media;
    // No answer gives an empty map. If an id repeats, it keeps its last type.
    for (const QJsonValue &record : call("GET", practiceUrl(path)).json()[u"media"].toArray())
        media.insert(record[u"id"].toString(), record[u"mimeType"].toString());
    return media;
}
