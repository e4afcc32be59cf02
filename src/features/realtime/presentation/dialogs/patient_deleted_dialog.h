#pragma once

#include <QDialog>

// "Patient supprimé": the patient open here was deleted on another workstation. One way out,
// "Fermer"; a click beside it does nothing.
class PatientDeletedDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PatientDeletedDialog(QWidget *parent = nullptr);
};
