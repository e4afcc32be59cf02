#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QToolButton;
class StateScope;

// The bar of a patient's page. Normally: the name (with the id when the additional details are
// on), a zoom on the name, reload, selection mode, edit, delete, import. In selection mode: the
// count, select or deselect all, download, delete and leave.
class PatientDetailAppBar final : public QWidget
{
    Q_OBJECT
public:
    PatientDetailAppBar(PatientEntity patient, StateScope &scope, QWidget *parent = nullptr);

    QString titleText() const;
    QToolButton *button(const QString &tooltip) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshState();
    PatientEntity livePatient() const;
    QList<class MediaEntity> allMedias() const;
    void run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> reloadMedias();
    QCoro::Task<> editPatient();
    QCoro::Task<> deletePatient();
    QCoro::Task<> downloadSelection(bool raw);
    QCoro::Task<> deleteSelection();
    void leaveSelection();

    PatientEntity m_patient;
    StateScope &m_scope;
    QLabel *m_title;
    QToolButton *m_zoom;
    QStackedWidget *m_actions;
    QToolButton *m_selectAll;
    QToolButton *m_downloadSelected;
    QToolButton *m_deleteSelected;
};
