#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// What the user sees of another workstation's change: a notice, and the blocking dialog when the
// open patient was deleted. Shown on the current screen; skipped when there is none. A failure to
// show is thrown.
class IWebSocketEventFeedback
{
public:
    enum class Symbol
    {
        patientAdded,
        patientEdited,
        patientDeleted,
        pictureDeleted
    };

    struct Notice
    {
        QString title;
        QString subMessage;
        Symbol symbol = Symbol::patientAdded;
        // "Voir le patient" opens this patient's page; no button without one.
        std::optional<PatientEntity> patientToOpen;
    };

    struct ThumbnailNotice
    {
        QString title;
        QString subMessage;
        QUrl thumbnailUrl;
        std::optional<PatientEntity> patientToOpen;
    };

    virtual ~IWebSocketEventFeedback() = default;

    virtual void showNotice(const Notice &notice) = 0;
    virtual void showThumbnailNotice(const ThumbnailNotice &notice) = 0;
    // "Patient supprimé": completes once the user closed it and is back on the first screen.
    virtual QCoro::Task<> showPatientDeletedDialog() = 0;
};
