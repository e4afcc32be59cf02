#pragma once

#include "core/utils/app_exception.h"

// An operation needed the practice server's address before one was found.
class ServerConfigurationException final : public AppException
{
public:
    ServerConfigurationException();
    QString toString() const override { return message(); }
};
