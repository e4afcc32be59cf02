#pragma once

#include <QDialog>

class QLabel;

// A patient's name as large as the window allows, to read it across the surgery.
class PatientNameDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PatientNameDialog(const QString &name, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitName();

    QString m_name;
    QLabel *m_label;
};
