#include "core/presentation/controllers/common_dialog_controller.h"

#include <QMessageBox>
#include <QPushButton>

bool CommonDialogController::showConfirmationDialog(QWidget *context)
{
    QMessageBox box(context ? context->window() : nullptr);
    box.setObjectName(QStringLiteral("logoutConfirmationDialog"));
    box.setWindowTitle(QStringLiteral("Déconnexion"));
    box.setText(QStringLiteral("Êtes-vous sur de vouloir vous déconnecter ?"));
    box.setAccessibleName(box.windowTitle());
    box.setIcon(QMessageBox::NoIcon);
    QPushButton *cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAccessibleName(cancel->text());
    QPushButton *logout = box.addButton(QStringLiteral("Me déconnecter"), QMessageBox::AcceptRole);
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setAccessibleName(logout->text());
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == logout;
}
