#pragma once

class QWidget;

// The shared confirmation dialogs.
class CommonDialogController
{
public:
    // "Déconnexion": true when the user chooses "Me déconnecter", false for "Annuler" or when the
    // dialog is dismissed otherwise. Blocks in the dialog's own event loop until answered.
    static bool showConfirmationDialog(QWidget *context);
};
