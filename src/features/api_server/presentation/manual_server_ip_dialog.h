#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class ProgressRing;

// "Saisir l'adresse IP": one field and "Vérifier". The typed text is checked exactly as typed;
// when the check ends, whatever its outcome, the dialog closes.
class ManualServerIpDialog final : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<QCoro::Task<>(QString address)>;

    ManualServerIpDialog(Check check, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return m_field; }
    QPushButton *verifyButton() const { return m_verify; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isChecking() const { return m_checking; }

public Q_SLOTS:
    void submit();
    void reject() override;

private:
    QCoro::Task<> runCheck(QString address);
    void refresh();

    Check m_check;
    QLineEdit *m_field;
    QPushButton *m_verify;
    QPushButton *m_cancel;
    ProgressRing *m_ring;
    bool m_checking = false;
};
