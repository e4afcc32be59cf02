#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class ApiServerConfig;
class BusyButton;
class DiscoverServerUseCase;
class IApiServerRepository;
class ILogRepository;
class ErrorLabel;

// "Rechercher à nouveau le serveur": finds the practice server on the network again, checks that
// it answers and keeps its address. Success is told by a notice and `found`; failure stays in red
// under the button.
class ConnectivityApiServerSearchServerWidget final : public QWidget
{
    Q_OBJECT
public:
    struct Collaborators
    {
        std::shared_ptr<DiscoverServerUseCase> discover;
        std::shared_ptr<IApiServerRepository> repository;
        std::shared_ptr<ApiServerConfig> config;
        std::shared_ptr<ILogRepository> log;
    };

    explicit ConnectivityApiServerSearchServerWidget(Collaborators with, QWidget *parent = nullptr);

    QString errorText() const;

Q_SIGNALS:
    void found(const QString &address);

private:
    QCoro::Task<> search();

    Collaborators m_with;
    BusyButton *m_button;
    ErrorLabel *m_error;
};
