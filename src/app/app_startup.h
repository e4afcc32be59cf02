#pragma once

#include <QCoroTask>
#include <QPointer>

#include <memory>

class MainWindow;
class ServiceLocator;
class VeltaroApplication;

// The start-up of the client, in order: fill the registry, route uncaught failures to the
// main log, French locale, cloud project, updater, then the root application object and its
// desktop window.
class AppStartup
{
public:
    AppStartup(VeltaroApplication &application, ServiceLocator &locator);
    ~AppStartup();

    QCoro::Task<> run();
    MainWindow *window() const { return m_window.get(); }

private:
    void installErrorReporting();
    QCoro::Task<> setupFirebase();
    void showMainApp();

    VeltaroApplication &m_application;
    ServiceLocator &m_locator;
    std::unique_ptr<MainWindow> m_window;
};
