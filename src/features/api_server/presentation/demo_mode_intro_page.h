#pragma once

#include <QCoroTask>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class DemoModeSessionService;
class BusyButton;
class QLabel;
class QPushButton;
class QToolButton;

// The short introduction before the demo, over the login screen: a moment of preparation, then
// "Démarrer la démo" enters demo mode and replaces every screen by the home screen.
class DemoModeIntroPage final : public QWidget
{
    Q_OBJECT
public:
    // How long the preparation is shown; read once, when the screen opens.
    using WaitDuration = std::function<std::chrono::milliseconds()>;

    static constexpr std::chrono::milliseconds crossFadeDuration{250};
    static constexpr QSize logoBox{340, 56};
    static inline const QString logoResource = QStringLiteral(":/assets/icons/logo-transparent.png");

    // The registry's session service and a wait of 2 to 4 seconds.
    explicit DemoModeIntroPage(QWidget *parent = nullptr);
    DemoModeIntroPage(std::shared_ptr<DemoModeSessionService> session, WaitDuration waitDuration,
                      QWidget *parent = nullptr);
    ~DemoModeIntroPage() override;

    // 2000 ms plus a whole number of milliseconds drawn uniformly from 0 to 2000.
    static std::chrono::milliseconds randomWaitDuration();

    bool isReady() const { return m_ready; }
    bool isStarting() const { return m_starting; }

    // "Démarrer la démo": ignored before the preparation is over and while a start runs.
    void start();
    // The back arrow: back to the screen underneath, or to a new login screen when there is none.
    void goBack();

Q_SIGNALS:
    void stateChanged();

private:
    void buildUi();
    QWidget *buildActionArea(QWidget *parent);
    void showReady();
    void setStarting(bool starting);
    QCoro::Task<> runStart();
    void failStart(std::exception_ptr failure);
    void goHome();

    std::shared_ptr<DemoModeSessionService> m_session;
    QTimer m_waitTimer;
    bool m_ready = false;
    bool m_starting = false;
    bool m_leaving = false;

    QToolButton *m_backButton = nullptr;
    QWidget *m_waitingPane = nullptr;
    QWidget *m_readyPane = nullptr;
    BusyButton *m_startButton = nullptr;
};
