#pragma once

#include "support/practice_sim_process.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

// What a test does to the simulator's capture gateway and reads back from it and from the
// practice server: pictures taken, faults scripted, files still held, media received.
class PracticeGatewayControls
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QJsonObject json() const;
    };

    PracticeGatewayControls(PracticeSimProcess &sim, QString gatewayAddress, QString userId);

    // Bounded: no answer within the wait gives status 0.
    Answer call(const QByteArray &method, const QString &url, const QJsonObject &body = {});
    QString practiceUrl(const QString &path) const;
    QString gatewayUrl(const QString &path) const;
    // A POST on /sim/gateway/<route> of the practice port; true on 200.
    bool gatewayControl(const QString &route, const QJsonObject &body);
    // /sim/fail or /sim/delay on the gateway's own port; true on 204.
    bool gatewayFault(const QString &route, const QJsonObject &body);
    // The camera takes pictures: their paths, in the order taken.
    QStringList takePictures(const QJsonObject &body = {});
    QStringList gatewayFiles();
    // The ids (uploaded names) of the patient's media on the practice server, with their types.
    QMap<QString, QString> serverMedia(const QString &patientId);

    static constexpr int waitMs = 10000;

private:
    PracticeSimProcess &m_sim;
    const QString m_gatewayAddress;
    const QString m_userId;
    QNetworkAccessManager m_network;
};
