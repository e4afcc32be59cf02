#pragma once

#include "media_record.h"
#include "patient_record.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class EventHub;
class PracticeStore;
class RenditionCache;
class MultipartForm;

// The practice server's REST interface: matches a request to its route, checks what the client
// must send, applies the change to the store, tells the user's WebSockets, and answers.
class RestRouter
{
public:
    RestRouter(PracticeStore &store, RenditionCache &renditions, EventHub &events);

    SimResponse handle(const SimRequest &request);

    // The changes behind the REST routes, shared with /sim/workstation so that a change made there
    // is indistinguishable from one made by a real device: each updates the store and pushes the
    // very event its route pushes, under `deviceId`. The user, patient and medium named must exist
    // (see missingTarget); a refused disk write throws PracticeStore::StorageError.
    PatientRecord applyCreatePatient(const QString &userId, const QString &deviceId, const QString &firstName,
                                     const QString &lastName);
    PatientRecord applyRenamePatient(const QString &userId, const QString &patientId, const QString &deviceId,
                                     const QString &firstName, const QString &lastName);
    void applyDeletePatient(const QString &userId, const QString &patientId, const QString &deviceId);
    MediaRecord applyAddMedium(const QString &userId, const QString &patientId, const QString &deviceId,
                               const QString &fileName, const QString &mimeType, const QByteArray &bytes);
    void applyDeleteMedium(const QString &userId, const QString &patientId, const QString &mediaId,
                           const QString &deviceId);
    MediaRecord applyReplaceMedium(const QString &userId, const QString &patientId, const QString &mediaId,
                                   const QString &deviceId, const QByteArray &bytes);
    void applyOpenPatient(const QString &userId, const QString &patientId, const QString &deviceId);
    void applyClosePatients(const QString &userId, const QString &deviceId);

    // The 404 answer the routes give when the user, the patient (when not empty) or the medium
    // (when not empty) is unknown.
    std::optional<SimResponse> missingTarget(const QString &userId, const QString &patientId,
                                             const QString &mediaId) const;

private:
    // What a matched route captured from the path, decoded.
    struct Call
    {
        const SimRequest &request;
        QString userId;
        QString patientId;
        QString mediaId;
        QString deviceId;
    };

    using Handler = SimResponse (RestRouter::*)(const Call &);

    struct Route
    {
        QStringList pattern; // literal segments, or ":user", ":patient", ":media"
        QString method;
        bool needsDeviceId;
        Handler handler;
    };

    static QList<Route> routes();
    static std::optional<Call> match(const Route &route, const QStringList &segments,
                                     const SimRequest &request);
    SimResponse dispatch(const Route &route, Call call);

    SimResponse status(const Call &call);
    SimResponse initUser(const Call &call);
    SimResponse listPatients(const Call &call);
    SimResponse createPatient(const Call &call);
    SimResponse updatePatient(const Call &call);
    SimResponse deletePatient(const Call &call);
    SimResponse patientOpened(const Call &call);
    SimResponse patientsClosed(const Call &call);
    SimResponse listMedia(const Call &call);
    SimResponse uploadMedium(const Call &call);
    SimResponse uploadEditedMedium(const Call &call);
    SimResponse deleteMedium(const Call &call);
    SimResponse rawMedium(const Call &call);
    SimResponse previewMedium(const Call &call);
    SimResponse thumbnailMedium(const Call &call);
    SimResponse userStats(const Call &call);

    SimResponse rendition(const Call &call, int kind);
    // The names of a create or update body, or the 400 answer explaining what is wrong.
    static std::optional<SimResponse> readNames(const SimRequest &request, QString *firstName,
                                                QString *lastName);
    // The single "file" part of an upload, or the 400 answer explaining what is wrong.
    static std::optional<SimResponse> readFilePart(const SimRequest &request, MultipartForm *form);

    PracticeStore &m_store;
    RenditionCache &m_renditions;
    EventHub &m_events;
    const QList<Route> m_routes;
    // The patient each device last reported open, per user, so that its close can name it.
    QHash<QString, QString> m_openPatients;
};
