#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

class QStackedLayout;
class StateScope;

// Retouching one picture: the stored picture is fetched (a progress ring on black meanwhile), then
// edited. The page closes itself, telling whoever opened it whether an edited picture was saved.
class MediaEditingPage final : public QWidget
{
    Q_OBJECT
public:
    MediaEditingPage(MediaEntity media, PatientEntity patient, StateScope &scope, QWidget *parent = nullptr);

    // The editing page once the picture is there, else null.
    QWidget *editPage() const { return m_editPage; }

Q_SIGNALS:
    // Once, as the page closes itself: true when an edited picture was saved.
    void finished(bool saved);

private:
    QCoro::Task<> load();
    void close(bool saved);

    MediaEntity m_media;
    PatientEntity m_patient;
    StateScope &m_scope;
    QStackedLayout *m_layout;
    QWidget *m_editPage = nullptr;
    bool m_closed = false;
};
