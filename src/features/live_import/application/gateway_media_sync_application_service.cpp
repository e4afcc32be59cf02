/*
 * Runs one pass of moving camera photographs from the gateway to patients. execute skips the pass
 * in demo mode or during an update install, holds a pass mark, reads the user and gateway info,
 * reports heartbeat and telemetry, and checks the version gate. It then takes the with-patient or
 * without-patient path. Files that appear while the live ingest runs for the current patient are
 * assigned to that patient. Files present when the ingest starts, and unsupported files, are
 * released instead. Assigned files are downloaded oldest first, uploaded, and deleted from the
 * camera. The assignments, the live ingest, the release memo and the pending lists persist between
 * passes.
 */
#include "features/live_import/application/gateway_media_sync_application_service.h"

#include "core/config/app_session_config.h"
#include "core/log/i_log_repository.h"
#include "core/utils/app_exception.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/gateway/application/gateway_heartbeat_controller.h"
#include "features/gateway/domain/camera_file_support.h"
#include "features/gateway/domain/gateway_sync_pass_mark.h"
#include "features/gateway/domain/i_gateway_telemetry_reporter.h"
#include "features/gateway/domain/i_gateway_update_gate.h"
#include "features/gateway/domain/repositories/i_gateway_repository.h"
#include "features/live_import/domain/anonymised_key.h"
#include "features/live_import/domain/gateway_media_upload_name.h"
#include "features/media/application/media_application_service.h"
#include "features/patient/application/patient_current_controller.h"

#include <QElapsedTimer>
#include <QMap>

#include <algorithm>

namespace {

// Stands in the logs for a missing mime type or gateway version.
const QString noValue = QStringLiteral("none");

// Patients are keyed with prefix 'p' and users with 'u' (see execute), so the timing lines carry
// anonymised keys rather than raw ids.
QString patientKeyOf(const QString &patientId)
{
    return anonymisedKey(u'p', patientId);
}

QStringList pathsOf(const QList<CameraFileEntity> &files)
{
    QStringList paths;
    paths.reserve(files.size());
    for (const CameraFileEntity &file : files)
        paths.append(file.fullPath());
    return paths;
}

// Oldest first, so that the pictures reach the patient in the order they were taken.
QList<CameraFileEntity> byDate(QList<CameraFileEntity> files)
{
    // A stable sort keeps the gateway's order among files with equal dates.
    std::stable_sort(files.begin(), files.end(), [](const CameraFileEntity &a, const CameraFileEntity &b) {
        return a.date() < b.date();
    });
    return files;
}

// The practice server refuses the file's type: retrying cannot help.
bool isTypeRefusal(const std::exception &error)
{
    // All three must hold: status 400, code "INVALID_REQUEST", and a message containing
    // "unsupported mime" in any case. Any other error, including other server errors, is treated
    // as worth retrying.
    const auto *server = dynamic_cast<const ApiServerException *>(&error);
    return server && server->statusCode() == 400 && server->code() == QLatin1String("INVALID_REQUEST") &&
           server->message().toLower().contains(QLatin1String("unsupported mime"));
}

} // namespace

GatewayMediaSyncApplicationService::GatewayMediaSyncApplicationService(Collaborators collaborators)
    : m_with(std::move(collaborators))
{}

QCoro::Task<> GatewayMediaSyncApplicationService::execute(StateScope &scope)
{
    // Each early return here ends the pass before the gateway is asked anything.
    if (m_with.session->dataMode() == AppDataMode::demo)
        co_return;
    if (m_with.updateGate->installInProgress())
        co_return;
    // Held to the end of the pass: an installation that begins meanwhile waits for it.
    const GatewaySyncPassMark running(*m_with.updateGate);
    QString userId;
    try {
        userId = m_with.currentId->execute();
    } catch (const std::exception &error) {
        m_with.log->logError(QStringLiteral("Failed to get user ID"), error, StackTrace::current());
        co_return;
    }
    const GatewayInfoEntity info = co_await m_with.gateway->getGatewayInfo();
    // An installation may have begun while the gateway answered.
    if (m_with.updateGate->installInProgress())
        co_return;
    Pass pass{scope, userId, anonymisedKey(u'u', userId), info};
    m_with.heartbeat->setHeartbeatStatus(info, scope);
    m_with.telemetry->reportIfNeeded(info);
    // The gate is only consulted when the gateway reports a version. When handleTick returns true,
    // the pass stops before any file is touched.
    if (pass.version() && m_with.updateGate->handleTick(*pass.version())) {
        m_with.log->logWarning(QStringLiteral("Media sync blocked due to outdated Gateway version"));
        co_return;
    }
    // The current patient is read after the gateway info arrives, and it picks the path for this
    // whole pass.
    const std::optional<PatientEntity> patient = m_with.currentPatient->getCurrentPatient(scope);
    if (patient)
        co_await syncWithPatient(pass, *patient);
    else
        co_await syncOutsidePatient(pass);
}

QCoro::Task<> GatewayMediaSyncApplicationService::syncOutsidePatient(Pass &pass)
{
    // With no patient open, files can no longer be assigned until an ingest restarts for a
    // patient.
    m_liveIngest.reset();
    const QString noPatient = QStringLiteral("No current patient selected");
    // Nothing to release and nothing of this user to finish: the gateway need not be asked.
    if (m_releaseMemo.isUnavailableFor(pass.version()) && !m_assignments.hasAnyOf(pass.userId)) {
        m_with.log->logDebug(noPatient);
        co_return;
    }
    QList<CameraFileEntity> files;
    try {
        // A listing failure ends this path after a warning. In syncWithPatient, the same failure
        // propagates to the caller.
        files = co_await listCameraFiles(pass);
    } catch (const std::exception &error) {
        m_with.log->logWarning(QStringLiteral("Could not list Gateway RAM files outside patient context"),
                               &error);
        co_return;
    }
    // releaseCameraFiles drops assigned paths itself, so passing the whole list releases only the
    // unassigned files.
    co_await releaseCameraFiles(files, pass.version());
    m_with.log->logDebug(noPatient);
    refreshPendingMedia(files, pass, std::nullopt);
    if (m_assignments.hasAnyOf(pass.userId))
        co_await importAssignedFiles(pass, files);
}

QCoro::Task<> GatewayMediaSyncApplicationService::syncWithPatient(Pass &pass, PatientEntity patient)
{
    const QList<CameraFileEntity> files = co_await listCameraFiles(pass);
    // A patient opened while the gateway answered would get photographs taken for the one before:
    // the next pass starts the live ingest afresh instead.
    if (isCurrentPatient(patient.id(), pass.scope))
        co_await sortOutUnassigned(pass, patient, files);
    else
        m_liveIngest.reset();
    refreshPendingMedia(files, pass, patient.id());
    co_await importAssignedFiles(pass, files);
}

// Already assigned files are removed first. When the ingest does not yet run for this patient and
// user, it restarts with the current paths, and all of them are ignored. For example, a.jpg and
// b.jpg on the camera when patient P opens are both released, and a c.jpg that appears on a later
// pass is assigned to P. On later passes, a new file is either kept ignored, marked unsupported
// and ignored for good, or assigned.
QCoro::Task<> GatewayMediaSyncApplicationService::sortOutUnassigned(Pass &pass, const PatientEntity &patient,
                                                                    QList<CameraFileEntity> files)
{
    files.removeIf([this](const CameraFileEntity &file) { return m_assignments.contains(file.fullPath()); });
    QList<CameraFileEntity> ignored;
    QList<CameraFileEntity> unsupported;
    if (!m_liveIngest.runsFor(patient.id(), pass.userId)) {
        m_liveIngest.restart(patient.id(), pass.userId, pathsOf(files));
        ignored = files;
    } else {
        for (const CameraFileEntity &file : std::as_const(files)) {
            if (m_liveIngest.isIgnored(file.fullPath())) {
                ignored.append(file);
            } else if (!isSupportedGatewayCameraFile(file)) {
                m_liveIngest.ignore(file.fullPath());
                m_with.log->logInfo(QStringLiteral("Skipping unsupported camera file %1 mime=%2")
                                        .arg(file.fullPath(), file.mimeType().value_or(noValue)));
                unsupported.append(file);
            } else {
                m_assignments.assign(file.fullPath(), CameraFileAssignment(patient, pass.userId));
            }
        }
    }
    // Unsupported files stay ignored after their release, so that they are never taken.
    if (co_await releaseCameraFiles(ignored + unsupported, pass.version()))
        m_liveIngest.forgetIgnored(pathsOf(ignored));
}

QCoro::Task<QList<CameraFileEntity>> GatewayMediaSyncApplicationService::listCameraFiles(Pass &pass)
{
    QElapsedTimer clock;
    clock.start();
    const QList<CameraFileEntity> files = co_await m_with.gateway->getCameraFiles();
    // The listing time is recorded in the pass, and each file's timing line repeats it.
    pass.listMs = clock.elapsed();
    const QStringList paths = pathsOf(files);
    // Assignments of paths no longer on the camera are dropped here, so a file deleted elsewhere
    // loses its patient.
    m_assignments.keepOnly(QSet<QString>(paths.cbegin(), paths.cend()));
    co_return files;
}

QCoro::Task<> GatewayMediaSyncApplicationService::importAssignedFiles(Pass &pass,
                                                                      QList<CameraFileEntity> files)
{
    if (!co_await downloadsPossible(pass))
        co_return;
    // Only files assigned to the signed-in user are kept. Other users' files stay assigned and
    // untouched.
    files.removeIf([&](const CameraFileEntity &file) {
        const std::optional<CameraFileAssignment> assignment = m_assignments.find(file.fullPath());
        return !assignment || assignment->userId() != pass.userId;
    });
    if (files.isEmpty()) {
        m_with.log->logDebug(QStringLiteral("No files to download from the camera"));
        co_return;
    }
    m_with.log->logInfo(QStringLiteral("Found %1 files to download from the camera").arg(files.size()));
    for (const CameraFileEntity &file : byDate(files)) {
        // The first file that returns false stops the loop. The rest wait for the next pass.
        if (!co_await importFile(pass, file))
            co_return;
    }
}

// Three checks must all pass: a camera with a non-blank name, a configured server IP, and an
// answered status request. Only a failed status request is logged as a warning.
QCoro::Task<bool> GatewayMediaSyncApplicationService::downloadsPossible(Pass &pass)
{
    const std::optional<CameraInfoEntity> &camera = pass.info.camera();
    if (!camera || !camera->name() || camera->name()->trimmed().isEmpty()) {
        m_with.log->logDebug(QStringLiteral("No camera detected"));
        co_return false;
    }
    m_with.log->logInfo(QStringLiteral("Camera %1 detected").arg(*camera->name()));
    if (!m_with.serverConfig->serverIp())
        co_return false;
    try {
        co_await m_with.server->getStatus();
    } catch (const std::exception &error) {
        m_with.log->logWarning(QStringLiteral("Couldn't reach API Server"), &error);
        co_return false;
    }
    co_return true;
}

// Returns true to go on with the next file and false to stop the loop. An unassigned path returns
// true and is skipped.
QCoro::Task<bool> GatewayMediaSyncApplicationService::importFile(Pass &pass, CameraFileEntity file)
{
    const QString path = file.fullPath();
    const std::optional<CameraFileAssignment> assignment = m_assignments.find(path);
    if (!assignment)
        co_return true;
    const QString patientId = assignment->patient().id();
    // The patient is checked again before the file and after the download, because awaits let the
    // user switch patient or sign out in between.
    noticePatientChange(pass);
    // Another user's photographs wait, untouched, for that user.
    if (!ownerSignedIn(*assignment))
        co_return false;
    m_with.log->logDebug(QStringLiteral("Processing %1").arg(path));
    CameraFileTiming timing{.listMs = pass.listMs};
    QElapsedTimer total;
    total.start();
    bool failed = false;
    bool refused = false;
    try {
        // A file uploaded on an earlier pass whose deletion failed is not uploaded twice. It is
        // only deleted.
        if (m_assignments.isUploaded(path)) {
            m_with.log->logDebug(QStringLiteral("%1 is uploaded already: deleting it only").arg(path));
        } else {
            QElapsedTimer clock;
            clock.start();
            const QByteArray bytes = co_await m_with.gateway->downloadCameraFile(path);
            timing.downloadHttpMs = clock.elapsed();
            timing.size = bytes.size();
            noticePatientChange(pass);
            if (!ownerSignedIn(*assignment)) {
                timing.totalMs = total.elapsed();
                logFileTiming(pass, path, timing, patientId);
                co_return false;
            }
            m_with.heartbeat->setHeartbeatStatus(pass.info, pass.scope);
            const QString name = gatewayMediaUploadName(file, QDateTime::currentMSecsSinceEpoch());
            clock.restart();
            co_await m_with.media->uploadMedia(
                bytes, name, assignment->patient(), pass.scope, assignment->userId(),
                [this, patientId, path, &scope = pass.scope] { m_pending.remove(patientId, path, scope); });
            timing.persistMs = clock.elapsed();
            // Marked before the delete, so a failed delete leads only to a delete attempt on the
            // next pass.
            m_assignments.markUploaded(path);
            m_with.log->logInfo(
                QStringLiteral("Uploaded %1 as %2 (%3 bytes)").arg(path, name).arg(timing.size));
            m_with.heartbeat->setHeartbeatStatus(pass.info, pass.scope);
        }
        co_await m_with.gateway->deleteCameraFile(path);
        m_assignments.forget(path);
        m_with.log->logInfo(QStringLiteral("Deleted %1 from camera").arg(path));
    } catch (const std::exception &error) {
        failed = true;
        timing.totalMs = total.elapsed();
        logFileTiming(pass, path, timing, patientId);
        refused = isTypeRefusal(error);
        if (refused) {
            // A refused file leaves its patient and its pending list, and the live ingest rejects
            // it, so it is not assigned again.
            m_assignments.forget(path);
            m_liveIngest.reject(path);
            m_pending.remove(patientId, path, pass.scope);
            m_with.log->logWarning(QStringLiteral("Skipping camera file rejected by the server: %1: %2")
                                       .arg(path, errorText(error)),
                                   &error);
        } else {
            // The photograph keeps its patient: the next pass tries it again.
            m_with.log->logError(
                QStringLiteral("Exception while looping through camera files, at file: %1: %2")
                    .arg(path, errorText(error)),
                error, StackTrace::current());
        }
    }
    const QString tags =
        QStringLiteral("path=%1 user=%2 patient=%3").arg(path, pass.userKey, patientKeyOf(patientId));
    // After a success, the timing is logged once. After a failure, it was already logged in the
    // catch.
    if (!failed) {
        timing.totalMs = total.elapsed();
        logFileTiming(pass, path, timing, patientId);
        co_return true;
    }
    if (!refused) {
        logPhotoTiming(QStringLiteral("error ") + tags);
        co_return false;
    }
    // The refused file is released like an ignored one. Either way the loop goes on, since only
    // this file was at fault.
    if (co_await releaseCameraFiles({file}, pass.version()))
        m_liveIngest.forgetIgnored({path});
    logPhotoTiming(QStringLiteral("skip_unsupported ") + tags);
    co_return true;
}

QCoro::Task<bool> GatewayMediaSyncApplicationService::releaseCameraFiles(QList<CameraFileEntity> files,
                                                                         std::optional<QString> version)
{
    // A photograph given to a patient is never released, whatever the caller passes.
    QStringList paths;
    QSet<QString> seen;
    for (const CameraFileEntity &file : std::as_const(files)) {
        const QString &path = file.fullPath();
        if (!m_assignments.contains(path) && !seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    // With nothing left to release, this reports success without asking the gateway.
    if (paths.isEmpty())
        co_return true;
    if (m_releaseMemo.isUnavailableFor(version))
        co_return false;
    bool released = false;
    try {
        released = co_await m_with.gateway->releaseCameraFiles(paths);
    } catch (const std::exception &error) {
        m_with.log->logWarning(QStringLiteral("Could not release ignored Gateway RAM files"), &error);
        co_return false;
    }
    if (released) {
        m_releaseMemo.learnAvailable();
        co_return true;
    }
    // A plain false from the gateway marks the route unavailable for this version, and later calls
    // for that version return false at once.
    m_releaseMemo.learnUnavailable(version);
    m_with.log->logDebug(QStringLiteral("Gateway RAM release route unavailable for version %1")
                             .arg(version.value_or(noValue)));
    co_return false;
}

// Each patient's waiting paths are grouped oldest first: assigned to this user and not uploaded
// yet. Lists are replaced for the patients pending last time, the current patient, and those
// waiting now. For example, with P pending before, Q waiting on [x] and R current, P gets [], Q
// gets [x] and R gets [], and only Q is remembered.
void GatewayMediaSyncApplicationService::refreshPendingMedia(const QList<CameraFileEntity> &files,
                                                             const Pass &pass,
                                                             const std::optional<QString> &currentPatientId)
{
    QMap<QString, QStringList> waiting;
    for (const CameraFileEntity &file : byDate(files)) {
        const std::optional<CameraFileAssignment> assignment = m_assignments.find(file.fullPath());
        if (assignment && assignment->userId() == pass.userId && !m_assignments.isUploaded(file.fullPath()))
            waiting[assignment->patient().id()].append(file.fullPath());
    }
    QSet<QString> patients = m_pendingPatients;
    if (currentPatientId)
        patients.insert(*currentPatientId);
    m_pendingPatients.clear();
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        patients.insert(it.key());
        m_pendingPatients.insert(it.key());
    }
    for (const QString &patientId : std::as_const(patients))
        m_pending.replace(patientId, waiting.value(patientId), pass.scope);
}

void GatewayMediaSyncApplicationService::noticePatientChange(const Pass &pass)
{
    const std::optional<PatientEntity> current = m_with.currentPatient->getCurrentPatient(pass.scope);
    // The ingest resets when no patient is open or when it runs for another patient or user.
    if (!current || !m_liveIngest.runsFor(current->id(), pass.userId))
        m_liveIngest.reset();
}

bool GatewayMediaSyncApplicationService::ownerSignedIn(const CameraFileAssignment &assignment) const
{
    try {
        // A failure to read the current id counts as nobody signed in, so no file is treated as
        // owned.
        return m_with.currentId->execute() == assignment.userId();
    } catch (const std::exception &) {
        return false; // signed out
    }
}

bool GatewayMediaSyncApplicationService::isCurrentPatient(const QString &patientId, StateScope &scope) const
{
    const std::optional<PatientEntity> current = m_with.currentPatient->getCurrentPatient(scope);
    return current && current->id() == patientId;
}

void GatewayMediaSyncApplicationService::logFileTiming(const Pass &pass, const QString &fullPath,
                                                       const CameraFileTiming &timing,
                                                       const QString &patientId) const
{
    m_with.log->logInfo(QStringLiteral("Processed %1 in %2ms").arg(fullPath).arg(timing.totalMs));
    // The timing line records whether the file's patient is still current, using only anonymised
    // keys.
    logPhotoTiming(timing.line(fullPath, isCurrentPatient(patientId, pass.scope), pass.userKey,
                               patientKeyOf(patientId)));
}

void GatewayMediaSyncApplicationService::logPhotoTiming(const QString &text) const
{
    // Every timing line, including the error and skip lines, starts with the same prefix.
    m_with.log->logInfo(QStringLiteral("[PHOTO_TIMING] ") + text);
}
