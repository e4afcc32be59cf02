/*
 * define replaces any earlier builder for the same route. build calls the builder with the
 * argument, and throws when the route has none.
 */
#include "core/presentation/routes/app_routes.h"

#include "core/di/programming_error.h"

void AppRoutes::define(AppRoute route, Builder builder)
{
    m_builders.insert(route, std::move(builder));
}

QWidget *AppRoutes::build(AppRoute route, const QString &argument) const
{
    const auto found = m_builders.constFind(route);
    if (found == m_builders.constEnd())
        throw ProgrammingError("No page is defined for route " + std::to_string(int(route)));
    return (*found)(argument);
}
