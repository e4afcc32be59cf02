#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MediaListDropLayer;

// Wraps a patient's pictures (or the view saying there are none) so that files dragged from the
// desktop or a file manager can be dropped onto them for import.
class MediaListDropZone final : public QWidget
{
    Q_OBJECT
public:
    struct DroppedFiles
    {
        QStringList accepted; // JPEG pictures, in the order dropped
        QStringList rejected; // everything else
    };

    MediaListDropZone(QWidget *child, PatientEntity patient, QWidget *parent = nullptr);

    static DroppedFiles sortDroppedFiles(const QList<QUrl> &urls);
    bool isDropLayerShown() const;
    // What a drop of these files does: the JPEG pictures are imported behind the progress dialog,
    // then the result dialog lists the failures and the refused files, or a toast says how many
    // arrived.
    void dropFiles(const DroppedFiles &files);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> importFiles(QPointer<MediaListDropZone> self, PatientEntity patient,
                                     DroppedFiles files);

    PatientEntity m_patient;
    MediaListDropLayer *m_layer;
};
