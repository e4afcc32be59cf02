#pragma once

#include <QString>

#include <exception>

// The French text shown on the login screen for a sign-in failure.
class AuthErrorUtility
{
public:
    static QString getErrorMessage(const std::exception &error);
};
