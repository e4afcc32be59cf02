#pragma once

#include "features/gateway/domain/entities/camera_file_entity.h"
#include "features/gateway/domain/entities/gateway_info_entity.h"
#include "features/live_import/application/gateway_pending_media_writer.h"
#include "features/live_import/domain/camera_file_assignments.h"
#include "features/live_import/domain/camera_file_timing.h"
#include "features/live_import/domain/live_ingest.h"
#include "features/live_import/domain/release_route_memo.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ApiServerConfig;
class AppSessionConfig;
class GatewayHeartbeatController;
class GetCurrentIdUseCase;
class IApiServerRepository;
class IGatewayRepository;
class IGatewayTelemetryReporter;
class IGatewayUpdateGate;
class ILogRepository;
class MediaApplicationService;
class PatientCurrentController;
class StateScope;

// Moves the photographs taken with the gateway's camera to the practice server, as new pictures of
// the patient open when they showed up on the gateway; what the gateway held before that patient's
// live ingest began, anything taken with no patient open and files of another type are dropped
// from the gateway's memory instead. A photograph given to a patient is uploaded under that
// patient and deleted from the gateway even if another patient is opened meanwhile; it stays on
// the gateway, untouched, only while another user is signed in.
class GatewayMediaSyncApplicationService
{
public:
    struct Collaborators
    {
        std::shared_ptr<AppSessionConfig> session;
        std::shared_ptr<IGatewayUpdateGate> updateGate;
        std::shared_ptr<GetCurrentIdUseCase> currentId;
        std::shared_ptr<IGatewayRepository> gateway;
        std::shared_ptr<GatewayHeartbeatController> heartbeat;
        std::shared_ptr<IGatewayTelemetryReporter> telemetry;
        std::shared_ptr<PatientCurrentController> currentPatient;
        std::shared_ptr<ApiServerConfig> serverConfig;
        std::shared_ptr<IApiServerRepository> server;
        std::shared_ptr<MediaApplicationService> media;
        // The gateway's own log.
        std::shared_ptr<ILogRepository> log;
    };

    explicit GatewayMediaSyncApplicationService(Collaborators collaborators);

    // One pass. Passes must not overlap. Fails only when the gateway does not describe itself or
    // its list of photographs cannot be read while a patient is open; everything else is logged.
    QCoro::Task<> execute(StateScope &scope);

private:
    // What one pass knows besides the service's state.
    struct Pass
    {
        StateScope &scope;
        QString userId;
        QString userKey;
        GatewayInfoEntity info;
        qint64 listMs = -1;

        const std::optional<QString> &version() const { return info.gateway().version(); }
    };

    QCoro::Task<> syncOutsidePatient(Pass &pass);
    QCoro::Task<> syncWithPatient(Pass &pass, PatientEntity patient);
    // Gives the new photographs of the live ingest to the patient and releases the others.
    QCoro::Task<> sortOutUnassigned(Pass &pass, const PatientEntity &patient, QList<CameraFileEntity> files);
    // Lists the gateway's photographs and forgets the assignments of those it no longer holds.
    QCoro::Task<QList<CameraFileEntity>> listCameraFiles(Pass &pass);
    QCoro::Task<> importAssignedFiles(Pass &pass, QList<CameraFileEntity> files);
    // A named camera and a reachable practice server.
    QCoro::Task<bool> downloadsPossible(Pass &pass);
    // False when the pass must end after this file.
    QCoro::Task<bool> importFile(Pass &pass, CameraFileEntity file);
    QCoro::Task<bool> releaseCameraFiles(QList<CameraFileEntity> files, std::optional<QString> version);

    void refreshPendingMedia(const QList<CameraFileEntity> &files, const Pass &pass,
                             const std::optional<QString> &currentPatientId);
    // A patient change ends the live ingest; the photographs already given keep their patient.
    void noticePatientChange(const Pass &pass);
    bool ownerSignedIn(const CameraFileAssignment &assignment) const;
    bool isCurrentPatient(const QString &patientId, StateScope &scope) const;
    void logFileTiming(const Pass &pass, const QString &fullPath, const CameraFileTiming &timing,
                       const QString &patientId) const;
    void logPhotoTiming(const QString &text) const;

    Collaborators m_with;
    GatewayPendingMediaWriter m_pending;
    LiveIngest m_liveIngest;
    CameraFileAssignments m_assignments;
    ReleaseRouteMemo m_releaseMemo;
    // The patients whose pending list the last pass filled.
    QSet<QString> m_pendingPatients;
};
