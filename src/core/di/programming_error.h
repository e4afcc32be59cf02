#pragma once

#include <stdexcept>
#include <string>

// A fault of the code itself (a lookup of a service nobody registered, for instance): never
// caught to recover, only to report.
class ProgrammingError : public std::logic_error
{
public:
    explicit ProgrammingError(const std::string &what)
        : std::logic_error(what)
    {}
};
