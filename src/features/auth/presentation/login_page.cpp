/*
 * Builds the sign-in screen and drives three ways off it. The first is a manual sign-in through
 * LoginUseCase. The second is an automatic sign-in started one event-loop turn after construction:
 * a forced user id first, otherwise a saved-token restore that races a timer of
 * restoredSessionLimit. The third is the demo introduction, pushed on top of this screen. Every
 * successful path meets in navigateToSearchServer, which m_navigated lets run only once, and
 * m_restorePending decides whether the restore coroutine or its timer reports the outcome. Both
 * coroutines hold a QPointer to the page and their own copy of their use case, so they can finish
 * after the page is gone without touching it.
 */
#include "features/auth/presentation/login_page.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/app_routes.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/error_label.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/services/version_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/i_auth_repository.h"
#include "features/auth/domain/login_use_case.h"
#include "features/auth/domain/login_with_saved_token_use_case.h"
#include "features/auth/presentation/auth_error_utility.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caps the content column's width; the stretches on both sides in buildUi centre it in wider
// windows.
constexpr int maxFormWidth = 400;
// The badge is 120 by 120 px with a 60 px border radius, so it is drawn as a circle.
constexpr int badgeRadius = 60;

// The default NextPageFactory; the route is built each time navigation happens, not when the page
// is created.
QWidget *searchServerPage()
{
    return sl().get<AppRoutes>()->build(AppRoute::serverSearch);
}

QLabel *buildBadge(QWidget *parent)
{
    auto *badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("loginBadge"));
    badge->setAccessibleName(QStringLiteral("Veltaro"));
    badge->setFixedSize(2 * badgeRadius, 2 * badgeRadius);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px; color: white; "
                                        "font-size: 56px; font-weight: 700;")
                             .arg(AppThemeData::primaryColor().name())
                             .arg(badgeRadius));
    // Uses the application's window icon at 72 px when one is set, otherwise a single letter.
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        badge->setText(QStringLiteral("V"));
    else
        badge->setPixmap(icon.pixmap(72, 72));
    return badge;
}

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::secondaryTextColor().name()));
    return label;
}

// An eye, struck through while the password is shown (the button then hides it).
QIcon eyeIcon(bool struck)
{
    // Drawn on a 40 by 40 canvas and shown at 20 by 20 through setIconSize. The outline is two
    // quadratic curves between (4,20) and (36,20), with a filled pupil of radius 5 at the centre.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppThemeData::iconColor(), 3));
    QPainterPath outline;
    outline.moveTo(4, 20);
    outline.quadTo(20, 4, 36, 20);
    outline.quadTo(20, 36, 4, 20);
    painter.drawPath(outline);
    painter.setBrush(AppThemeData::iconColor());
    painter.drawEllipse(QPointF(20, 20), 5, 5);
    if (struck)
        painter.drawLine(8, 34, 32, 6);
    return QIcon(pixmap);
}

// Names the action the button performs next: when visible is true the password is shown, so the
// button offers to hide it.
QString eyeText(bool visible)
{
    return visible ? QStringLiteral("Masquer le mot de passe") : QStringLiteral("Afficher le mot de passe");
}

} // namespace

LoginPage::LoginPage(QWidget *parent)
    : LoginPage(&searchServerPage, parent)
{}

// All five collaborators are resolved from the service locator here, so each must be registered
// before any LoginPage is constructed.
LoginPage::LoginPage(NextPageFactory nextPage, QWidget *parent)
    : QWidget(parent)
    , m_nextPage(std::move(nextPage))
    , m_login(sl().get<LoginUseCase>())
    , m_loginWithSavedToken(sl().get<LoginWithSavedTokenUseCase>())
    , m_forcedUser(sl().get<GetForcedUserIdUseCase>())
    , m_currentUser(sl().get<CurrentUserService>())
    , m_repository(sl().get<IAuthRepository>())
{
    setObjectName(QStringLiteral("loginPage"));
    setAccessibleName(QStringLiteral("Connexion"));
    setAutoFillBackground(true);
    // Has to run before the queued startAutomaticSignIn, which shows and hides m_autoSignInPanel
    // and m_form.
    buildUi();
    // The two start steps run once the page has been drawn.
    QTimer::singleShot(0, this, &LoginPage::startAutomaticSignIn);
}

LoginPage::~LoginPage() = default;

void LoginPage::buildUi()
{
    // Created without a parent; it is reparented when added to centringRow, and centring in turn
    // when handed to the scroll area.
    auto *content = new QWidget;
    content->setMaximumWidth(maxFormWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(12);

    column->addWidget(buildBadge(content), 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Veltaro"), content);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: 600; color: %1;")
                             .arg(AppThemeData::primaryColor().name()));
    column->addWidget(title);
    column->addSpacing(16);

    // The automatic sign-in replaces the form while it runs.
    m_autoSignInPanel = new QWidget(content);
    auto *autoColumn = new QVBoxLayout(m_autoSignInPanel);
    autoColumn->addWidget(new ProgressRing(32, AppThemeData::primaryColor(), m_autoSignInPanel), 0,
                          Qt::AlignHCenter);
    auto *autoText = new QLabel(QStringLiteral("Connexion en cours..."), m_autoSignInPanel);
    autoText->setAlignment(Qt::AlignCenter);
    autoColumn->addWidget(autoText);
    // Stays hidden until setAutoSigningIn(true) swaps it with the form.
    m_autoSignInPanel->hide();
    column->addWidget(m_autoSignInPanel);

    m_form = new QWidget(content);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);

    m_email = new QLineEdit(m_form);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setAccessibleName(QStringLiteral("Email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    form->addWidget(fieldLabel(QStringLiteral("Email"), m_email, m_form));
    form->addWidget(m_email);

    m_password = new QLineEdit(m_form);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setAccessibleName(QStringLiteral("Mot de passe"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Hidden characters as "•".
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    m_eyeButton = new QToolButton(m_form);
    m_eyeButton->setObjectName(QStringLiteral("passwordVisibilityButton"));
    // The checked state mirrors whether the password is currently shown; togglePasswordVisibility
    // keeps the two in step.
    m_eyeButton->setCheckable(true);
    m_eyeButton->setFocusPolicy(Qt::StrongFocus);
    m_eyeButton->setIcon(eyeIcon(false));
    m_eyeButton->setIconSize(QSize(20, 20));
    m_eyeButton->setAccessibleName(eyeText(false));
    m_eyeButton->setToolTip(eyeText(false));
    auto *passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(4);
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_eyeButton);
    form->addWidget(fieldLabel(QStringLiteral("Mot de passe"), m_password, m_form));
    form->addLayout(passwordRow);

    m_errorLabel = new ErrorLabel(QString(), m_form);
    m_errorLabel->setObjectName(QStringLiteral("loginError"));
    m_errorLabel->setAccessibleName(QStringLiteral("Erreur de connexion"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    form->addWidget(m_errorLabel);

    m_submitButton = new BusyButton(QStringLiteral("Se connecter"), Qt::white, m_form, 20);
    m_submitButton->setObjectName(QStringLiteral("submitButton"));
    m_submitButton->setAccessibleName(QStringLiteral("Se connecter"));
    m_submitButton->setMinimumHeight(40);
    m_submitButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                       "border-radius: 6px; font-weight: 600; }"
                       "QPushButton:disabled { background-color: %2; }"
                       "QPushButton:focus { border: 2px solid %3; }")
            .arg(AppThemeData::primaryColor().name(), AppThemeData::primaryDisabledColor().name(),
                 AppThemeData::primaryFocusColor().name()));
    form->addSpacing(8);
    form->addWidget(m_submitButton);

    m_demoButton = new QPushButton(QStringLiteral("Voir une démo"), m_form);
    m_demoButton->setObjectName(QStringLiteral("demoButton"));
    m_demoButton->setAccessibleName(QStringLiteral("Voir une démo"));
    m_demoButton->setMinimumHeight(36);
    form->addWidget(m_demoButton);
    column->addWidget(m_form);
    column->addStretch(1);

    // When VersionService is not registered, the label reads just "Version ".
    auto *version = new QLabel(QStringLiteral("Version ") + (sl().isRegistered<VersionService>()
                                                                 ? sl().get<VersionService>()->versionText()
                                                                 : QString()),
                               content);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(AppThemeData::hintTextColor().name()));
    column->addWidget(version);

    auto *centring = new QWidget;
    auto *centringRow = new QHBoxLayout(centring);
    centringRow->addStretch(1);
    // With stretch factors of 1, 100 and 1, the content takes almost all the width up to
    // maxFormWidth, and any width left over is split equally on both sides.
    centringRow->addWidget(content, 100);
    centringRow->addStretch(1);
    auto *scroll = new QScrollArea(this);
    // Makes the centring widget follow the viewport's size; the scroll bar only comes into play
    // when the window is too short for the column.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centring);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    setTabOrder(m_email, m_password);
    setTabOrder(m_password, m_eyeButton);
    setTabOrder(m_eyeButton, m_submitButton);
    setTabOrder(m_submitButton, m_demoButton);
    // Focusing the page itself puts the caret in the email field.
    setFocusProxy(m_email);
    m_email->setFocus();

    // Enter in the email field moves to the password field; Enter in the password field submits.
    connect(m_email, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &LoginPage::submitLogin);
    connect(m_eyeButton, &QToolButton::clicked, this, &LoginPage::togglePasswordVisibility);
    connect(m_submitButton, &QPushButton::clicked, this, &LoginPage::submitLogin);
    connect(m_demoButton, &QPushButton::clicked, this, &LoginPage::openDemoIntro);
}

// Empty when no error is shown, since setErrorMessage clears the label's text.
QString LoginPage::errorMessage() const
{
    return m_errorLabel->text();
}

void LoginPage::togglePasswordVisibility()
{
    // visible is the state after the toggle. Example: from Password mode, visible is true, the
    // field switches to Normal, the button becomes checked, and it shows the struck eye with
    // "Masquer le mot de passe".
    const bool visible = m_password->echoMode() == QLineEdit::Password;
    m_password->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    m_eyeButton->setChecked(visible);
    m_eyeButton->setIcon(eyeIcon(visible));
    m_eyeButton->setAccessibleName(eyeText(visible));
    m_eyeButton->setToolTip(eyeText(visible));
}

void LoginPage::setErrorMessage(const QString &message)
{
    m_errorLabel->setText(message);
    // An empty message both clears and hides the label.
    m_errorLabel->setVisible(!message.isEmpty());
}

void LoginPage::setSubmitting(bool submitting)
{
    // Fields become read-only, so their text stays in place. submittingChanged is emitted on every
    // call, even when the value is unchanged.
    m_submitting = submitting;
    m_email->setReadOnly(submitting);
    m_password->setReadOnly(submitting);
    m_submitButton->setBusy(submitting);
    m_demoButton->setEnabled(!submitting);
    Q_EMIT submittingChanged(submitting);
}

void LoginPage::setAutoSigningIn(bool running)
{
    m_autoSigningIn = running;
    // The progress panel and the form are never visible together; when the automatic sign-in ends,
    // focus goes back to the email field.
    m_autoSignInPanel->setVisible(running);
    m_form->setVisible(!running);
    if (!running)
        m_email->setFocus();
}

void LoginPage::submitLogin()
{
    // Prevents a second submission while one runs, and any submission after the page has navigated
    // away.
    if (m_submitting || m_navigated)
        return;
    setSubmitting(true);
    setErrorMessage(QString());
    // Both fields are trimmed before use, the password included, so its leading and trailing
    // spaces are not sent.
    GuardedZone::spawn(runSubmission(m_email->text().trimmed(), m_password->text().trimmed()));
}

QCoro::Task<> LoginPage::runSubmission(QString email, QString password)
{
    // The page may be destroyed while the use case is awaited; self turns null in that case and
    // the rest is skipped.
    const QPointer<LoginPage> self(this);
    // This local copy keeps the use case alive in the coroutine frame even if the page and its
    // member go away.
    const std::shared_ptr<LoginUseCase> login = m_login;
    std::optional<QString> failureText;
    try {
        co_await login->execute(std::move(email), std::move(password));
    } catch (const std::exception &failure) {
        // The message is built before the self check, so this step needs nothing from the page.
        failureText = AuthErrorUtility::getErrorMessage(failure);
    }
    if (!self)
        co_return;
    // A desktop has no autofill context to commit or cancel: the fields keep their contents.
    if (failureText)
        setErrorMessage(*failureText);
    // The busy state is cleared on both outcomes. Navigation happens only after success, and after
    // the form is unlocked.
    setSubmitting(false);
    if (!failureText)
        navigateToSearchServer();
}

void LoginPage::startAutomaticSignIn()
{
    // 1. Forced user: when it applies, the restored session is not attempted at all.
    try {
        // When a forced user id exists, the page goes straight to the next screen and no saved
        // session is tried. A throw from lookup, from setCurrentUserId or from navigation ends in
        // the error toast.
        if (const std::optional<QString> forced = m_forcedUser->getForcedUserId()) {
            setAutoSigningIn(true);
            m_currentUser->setCurrentUserId(*forced);
            navigateToSearchServer();
            return;
        }
    } catch (const std::exception &failure) {
        failAutomaticSignIn(failure);
        return;
    }
    // 2. Restored session, within its time limit.
    if (m_navigated)
        return;
    setAutoSigningIn(true);
    // This flag is the single ticket shared by the timer and restoreSession: whichever clears it
    // first reports the result, and the other then does nothing.
    m_restorePending = true;
    // Example: with the 20 s limit and the restore still running at 20 s, the timer clears the
    // flag and shows a toast ending "en 20 secondes.". The restore's later result is then ignored.
    // The this context means the timer does not fire after the page is destroyed.
    QTimer::singleShot(restoredSessionLimit, this, [this] {
        if (!m_restorePending)
            return;
        m_restorePending = false;
        failAutomaticSignIn(
            AppException(QStringLiteral("La connexion automatique n'a pas abouti en %1 secondes.")
                             .arg(restoredSessionLimit.count())));
    });
    GuardedZone::spawn(restoreSession());
}

QCoro::Task<> LoginPage::restoreSession()
{
    const QPointer<LoginPage> self(this);
    const std::shared_ptr<LoginWithSavedTokenUseCase> useCase = m_loginWithSavedToken;
    // Any thrown value is kept and rethrown inside the second try, so a failure of the restore
    // goes through failAutomaticSignIn like a failure of the steps after it.
    std::exception_ptr failure;
    try {
        co_await useCase->execute();
    } catch (...) {
        failure = std::current_exception();
    }
    // A step that finishes after the limit, or after another navigation, changes nothing.
    if (!self || !m_restorePending || m_navigated)
        co_return;
    // Cleared before handling the result, so the timer's lambda becomes a no-op.
    m_restorePending = false;
    try {
        if (failure)
            std::rethrow_exception(failure);
        const std::optional<QString> email = m_repository->getCurrentUserEmail();
        // No current email means there is no saved session: the form comes back without an error
        // toast.
        if (!email) {
            setAutoSigningIn(false);
            co_return;
        }
        m_currentUser->setCurrentUserId(*email);
        navigateToSearchServer();
    } catch (const std::exception &error) {
        failAutomaticSignIn(error);
    }
}

void LoginPage::failAutomaticSignIn(const std::exception &failure)
{
    // After a navigation, a late failure changes nothing on screen.
    if (m_navigated)
        return;
    setAutoSigningIn(false);
    SnackbarController::showErrorSnackbar(this, failure);
}

void LoginPage::navigateToSearchServer()
{
    // Exactly one navigation, whichever step gets here first.
    if (m_navigated)
        return;
    // Set before anything else, so re-entry during the signal or while the next page is built
    // returns at once; clearing m_restorePending disarms the timer.
    m_navigated = true;
    m_restorePending = false;
    // Emitted before the next page is built.
    Q_EMIT navigatedToSearchServer();
    QWidget *next = m_nextPage();
    // With no root navigator, the page that was just built is scheduled for deletion.
    if (Navigator *root = Navigator::root())
        root->replaceAll(next);
    else
        next->deleteLater();
}

void LoginPage::openDemoIntro()
{
    // Over the login screen, which the introduction's back arrow returns to.
    if (m_navigated)
        return;
    // push rather than replaceAll, so the login page stays underneath.
    if (Navigator *root = Navigator::root())
        root->push(sl().get<AppRoutes>()->build(AppRoute::demoIntro));
}
