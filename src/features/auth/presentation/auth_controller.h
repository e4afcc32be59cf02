#pragma once

#include <QCoroTask>

class QWidget;

// The logout of the account and support menus.
class AuthController
{
public:
    // Asks "Déconnexion"; on "Me déconnecter" signs out and returns to a new login page. True
    // when the user confirmed and was logged out.
    static QCoro::Task<bool> logoutWithConfirmation(QWidget *context);
};
