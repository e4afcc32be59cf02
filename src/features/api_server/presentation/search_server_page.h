#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ApiServerConfig;
class AppSupportMoreMenuButton;
class DiscoverServerUseCase;
class IApiServerRepository;
class ILogRepository;
class InitUserUseCase;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The screen shown after sign-in while the practice server is looked for on the local network,
// with a manual address entry when the search fails. It takes its collaborators from the
// registry and starts searching as soon as it exists; a successful check replaces every screen
// of the root navigator by the home screen.
class SearchServerPage final : public QWidget
{
    Q_OBJECT
public:
    using CurrentUserId = std::function<QString()>;

    explicit SearchServerPage(QWidget *parent = nullptr);
    // `currentUserId` gives the id of the signed-in user (it may throw).
    explicit SearchServerPage(CurrentUserId currentUserId, QWidget *parent = nullptr);

    // The user id as the registry's GetCurrentIdUseCase has it at this moment.
    static QString registryCurrentUserId();

    bool isSearching() const { return m_searching; }
    bool isChecking() const { return m_checking; }
    bool hasFailed() const { return m_failed; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    int progressDone() const { return m_done; }
    int progressTotal() const { return m_total; }

    // Runs the discovery then checks the address found ("Chercher à nouveau" too).
    QCoro::Task<> runSearch();
    // Checks one address exactly as given and, when it answers, moves on to the home screen.
    QCoro::Task<> checkAddress(QString address);
    void reportProgress(int done, int total);
    // Opens the "Saisir l'adresse IP" dialog (window-modal, deleted when closed).
    void openManualEntry();

Q_SIGNALS:
    void stateChanged();

private:
    void buildUi();
    void refresh();
    void goHome(const QString &userId);

    CurrentUserId m_currentUserId;
    std::shared_ptr<DiscoverServerUseCase> m_discover;
    std::shared_ptr<IApiServerRepository> m_repository;
    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<InitUserUseCase> m_initUser;
    std::shared_ptr<ILogRepository> m_log;

    bool m_searching = true;
    bool m_checking = false;
    bool m_failed = false;
    std::optional<QString> m_errorText;
    int m_done = 0;
    int m_total = 0;
    bool m_progressStarted = false;

    QWidget *m_searchingForm = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_percentLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QWidget *m_failureForm = nullptr;
    QLabel *m_failureBadge = nullptr;
    QLabel *m_failureTitle = nullptr;
    QFrame *m_tipsPanel = nullptr;
    QFrame *m_errorPanel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_manualButton = nullptr;
    QPushButton *m_retryButton = nullptr;
    AppSupportMoreMenuButton *m_supportButton = nullptr;
};
