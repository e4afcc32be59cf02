/*
 * Builds the logout confirmation box over the context's window and awaits it through
 * DialogAwaiter. The answer is true only when the clicked button is the logout button.
 */
#include "core/presentation/controllers/common_dialog_controller.h"

#include "core/presentation/helpers/dialog_awaiter.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox *logoutConfirmation(QWidget *context)
{
    auto *box = new QMessageBox(context ? context->window() : nullptr);
    box->setObjectName(QStringLiteral("logoutConfirmationDialog"));
    box->setWindowTitle(QStringLiteral("Déconnexion"));
    box->setText(QStringLiteral("Êtes-vous sur de vouloir vous déconnecter ?"));
    box->setAccessibleName(box->windowTitle());
    box->setIcon(QMessageBox::NoIcon);
    QPushButton *cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAccessibleName(cancel->text());
    QPushButton *logout = box->addButton(QStringLiteral("Me déconnecter"), QMessageBox::AcceptRole);
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setAccessibleName(logout->text());
    // Cancel is both the default and the escape button, so Enter or Escape answers false.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

} // namespace

QCoro::Task<bool> CommonDialogController::showConfirmationDialog(QWidget *context)
{
    // The QPointers turn null if the box or its button is destroyed during the wait, for example
    // together with the window the box is parented to.
    const QPointer<QMessageBox> box = logoutConfirmation(context);
    const QPointer<QPushButton> logout = box->findChild<QPushButton *>(QStringLiteral("logoutButton"));
    co_await DialogAwaiter::open(box);
    if (!box)
        co_return false; // gone with its window
    const bool confirmed = logout && box->clickedButton() == logout;
    // DialogAwaiter leaves deletion to the caller, so the box is deleted only after clickedButton
    // has been read.
    box->deleteLater();
    co_return confirmed;
}
