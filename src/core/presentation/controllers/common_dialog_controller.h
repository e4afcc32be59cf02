#pragma once

#include <QCoroTask>

class QWidget;

// The shared confirmation dialogs.
class CommonDialogController
{
public:
    // "Déconnexion": true when the user chooses "Me déconnecter", false for "Annuler" or when the
    // dialog is dismissed otherwise, or goes with its window. Waits without a nested event loop.
    static QCoro::Task<bool> showConfirmationDialog(QWidget *context);
};
