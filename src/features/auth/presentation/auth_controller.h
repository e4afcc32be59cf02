#pragma once

#include <QCoroTask>

class QWidget;

// The logout of the account and support menus.
class AuthController
{
public:
    // Asks "Déconnexion"; on "Me déconnecter" signs out and returns to a new login page. True
    // when the user confirmed and was logged out; false, with an error toast over the login
    // page, when the stored session could not be removed.
    static QCoro::Task<bool> logoutWithConfirmation(QWidget *context);
};
