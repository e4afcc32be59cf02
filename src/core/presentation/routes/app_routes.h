#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// The pages that one feature opens in another: the sign-in leads to the server search and the
// demo, both lead to the home screen. A feature names the page it wants and the application,
// which knows every feature, says how each is built, so that features never include the pages
// of features above them.
enum class AppRoute
{
    login,
    serverSearch,
    demoIntro,
    home, // argument: the user id the home screen is for
};

class AppRoutes
{
public:
    using Builder = std::function<QWidget *(const QString &argument)>;

    void define(AppRoute route, Builder builder);
    // A new page for the route; a route nobody defined is a ProgrammingError.
    QWidget *build(AppRoute route, const QString &argument = {}) const;

private:
    QHash<AppRoute, Builder> m_builders;
};
