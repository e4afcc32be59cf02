#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QJsonObject>
#include <QString>

class CloudSeeder;
class FirestoreStore;

// POST /sim/cloud/ota-releases: replaces the gateway's release records with the given ones and
// writes their scripts to the default bucket, so that a test can publish exactly the releases it
// needs (none, several, malformed ones).
class OtaReleaseControl
{
public:
    static inline const QString route = QStringLiteral("/sim/cloud/ota-releases");

    OtaReleaseControl(FirestoreStore &documents, const CloudSeeder &objects, QString bucket);

    SimResponse handle(const SimRequest &request);

private:
    // The record's fields in the database's typed form: "publishedAt" as a timestamp when it is
    // RFC 3339 text, every other value as its own JSON kind. Empty with `problem` set when a value
    // cannot be stored.
    static QJsonObject fieldsOf(const QJsonObject &release, QString *problem);

    FirestoreStore &m_documents;
    const CloudSeeder &m_objects;
    QString m_bucket;
};
