#pragma once

#include <QString>
#include <QWidget>

// The screen after the practice server is found: for now the application name, the signed-in
// user and a notice; the patient list takes its place.
class HomePage final : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(const QString &userId = {}, QWidget *parent = nullptr);

    const QString &userId() const { return m_userId; }

private:
    QString m_userId;
};
