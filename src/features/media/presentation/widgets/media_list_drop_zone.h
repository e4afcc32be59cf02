#pragma once

#include "features/patient/domain/entities/patient_entity.h"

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
    // What a drop of these files does.
    void dropFiles(const DroppedFiles &files);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PatientEntity m_patient;
    MediaListDropLayer *m_layer;
};
