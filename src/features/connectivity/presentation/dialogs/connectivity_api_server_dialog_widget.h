#pragma once

#include "features/connectivity/presentation/dialogs/connectivity_api_server_search_server_widget.h"
#include "features/connectivity/presentation/dialogs/connectivity_dialog.h"

#include <memory>

class ConnectivityService;
class QLabel;
class StateScope;

// The practice server and its real-time channel, kept up to date while the dialog is open, with
// the search for the server. A server found closes the dialog.
class ConnectivityApiServerDialogWidget final : public ConnectivityDialog
{
    Q_OBJECT
public:
    ConnectivityApiServerDialogWidget(StateScope &scope, std::shared_ptr<ConnectivityService> service,
                                      ConnectivityApiServerSearchServerWidget::Collaborators search,
                                      QWidget *parent = nullptr);

private:
    void refresh();

    StateScope &m_scope;
    std::shared_ptr<ConnectivityService> m_service;
    std::shared_ptr<ApiServerConfig> m_config;
    QLabel *m_state;
    QLabel *m_address;
    QLabel *m_lastAnswer;
    QLabel *m_channelState;
    QLabel *m_channelLastAnswer;
    QLabel *m_configuredAddress;
};
