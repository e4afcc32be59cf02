#pragma once

#include <QString>
#include <QWidget>

class HomeAppBar;
class InfoBottomBar;
class PatientListSection;

// What a signed-in user (or a demo visitor) sees: the bar, the patient list, the bottom bar.
class HomePage final : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(const QString &userId = {}, QWidget *parent = nullptr);

    const QString &userId() const { return m_userId; }
    HomeAppBar *appBar() const { return m_appBar; }
    PatientListSection *patientList() const { return m_patientList; }

private:
    QString m_userId;
    HomeAppBar *m_appBar;
    PatientListSection *m_patientList;
    InfoBottomBar *m_bottomBar;
};
