/*
 * Resolves registered services. resolve runs a factory at every lookup, builds a lazy singleton
 * once and caches it, and stops a singleton that needs itself. m_buildOrder records singletons as
 * their builds finish, and reset walks it backwards to release them.
 */
#include "core/di/service_locator.h"

#include <cxxabi.h>

#include <cstdlib>

void ServiceLocator::put(const Key &key, Registration registration)
{
    // A second registration for the same key replaces the first, dropping any instance it held.
    m_registrations.insert_or_assign(key, std::move(registration));
}

std::shared_ptr<void> ServiceLocator::resolve(const Key &key)
{
    const auto found = m_registrations.find(key);
    if (found == m_registrations.end())
        throw ProgrammingError("No service registered for " + describe(key) +
                               ": register it in the injection container before looking it up");

    Registration &registration = found->second;
    if (registration.lifetime == Lifetime::Factory)
        return registration.builder(*this);
    if (registration.instance)
        return registration.instance;
    // This is reached when a builder, directly or through others, looks up the singleton it is
    // building.
    if (registration.building)
        throw ProgrammingError("Circular dependency while building " + describe(key));

    registration.building = true;
    std::shared_ptr<void> built;
    try {
        built = registration.builder(*this);
    } catch (...) {
        // The map may have changed while building; look the entry up again.
        if (const auto again = m_registrations.find(key); again != m_registrations.end())
            again->second.building = false;
        throw;
    }
    // The builder may have unregistered this key; then the object is returned but not cached.
    const auto again = m_registrations.find(key);
    if (again == m_registrations.end())
        return built;
    again->second.building = false;
    again->second.instance = built;
    // Dependencies looked up inside the builder finish first, so they sit earlier in this list.
    m_buildOrder.push_back(key);
    return built;
}

std::string ServiceLocator::describe(const Key &key)
{
    int status = 0;
    // Demangling can fail; the raw implementation name is used then, and free accepts the null
    // result.
    char *demangled = abi::__cxa_demangle(key.first.name(), nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : key.first.name();
    std::free(demangled);
    if (!key.second.isEmpty())
        type += " named \"" + key.second.toStdString() + "\"";
    return type;
}

void ServiceLocator::reset()
{
    // Release the singletons in the reverse order of their construction, so that a service
    // goes before the collaborators it was built from.
    for (auto it = m_buildOrder.rbegin(); it != m_buildOrder.rend(); ++it) {
        if (const auto found = m_registrations.find(*it); found != m_registrations.end())
            found->second.instance.reset();
    }
    m_buildOrder.clear();
    m_registrations.clear();
}

ServiceLocator::~ServiceLocator()
{
    reset();
}

ServiceLocator &sl()
{
    static ServiceLocator instance;
    return instance;
}
