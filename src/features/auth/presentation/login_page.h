#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class CurrentUserService;
class GetForcedUserIdUseCase;
class IAuthRepository;
class LoginUseCase;
class LoginWithSavedTokenUseCase;
class BusyButton;
class ErrorLabel;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The home screen: the sign-in form, the automatic sign-in (forced user id, restored session) and
// the way to the server search. It takes its collaborators from the registry.
class LoginPage final : public QWidget
{
    Q_OBJECT
public:
    // Builds the page shown after sign-in (the server search by default).
    using NextPageFactory = std::function<QWidget *()>;

    static constexpr std::chrono::seconds restoredSessionLimit{20};

    explicit LoginPage(QWidget *parent = nullptr);
    explicit LoginPage(NextPageFactory nextPage, QWidget *parent = nullptr);
    ~LoginPage() override;

    bool isSubmitting() const { return m_submitting; }
    bool isAutoSigningIn() const { return m_autoSigningIn; }
    QString errorMessage() const;

    // "Se connecter" and Enter in the password: ignored while a submission runs.
    void submitLogin();

Q_SIGNALS:
    void submittingChanged(bool submitting);
    void navigatedToSearchServer();

private:
    void buildUi();
    QCoro::Task<> runSubmission(QString email, QString password);
    void startAutomaticSignIn();
    QCoro::Task<> restoreSession();
    void failAutomaticSignIn(const std::exception &failure);
    void navigateToSearchServer();
    void setSubmitting(bool submitting);
    void setAutoSigningIn(bool running);
    void setErrorMessage(const QString &message);
    void togglePasswordVisibility();
    // "Voir une démo": the demo introduction over this screen.
    void openDemoIntro();

    NextPageFactory m_nextPage;
    std::shared_ptr<LoginUseCase> m_login;
    std::shared_ptr<LoginWithSavedTokenUseCase> m_loginWithSavedToken;
    std::shared_ptr<GetForcedUserIdUseCase> m_forcedUser;
    std::shared_ptr<CurrentUserService> m_currentUser;
    std::shared_ptr<IAuthRepository> m_repository;

    bool m_submitting = false;
    bool m_autoSigningIn = false;
    bool m_restorePending = false;
    bool m_navigated = false;

    QWidget *m_form = nullptr;
    QWidget *m_autoSignInPanel = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_eyeButton = nullptr;
    ErrorLabel *m_errorLabel = nullptr;
    BusyButton *m_submitButton = nullptr;
    QPushButton *m_demoButton = nullptr;
};
