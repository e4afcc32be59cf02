/*
 * Shows the screen before demo mode on the primary colour: a back arrow, the logo, and a card
 * whose action area first shows an indeterminate bar, then cross-fades to the start button. The
 * constructor builds the widgets and starts a single-shot timer whose timeout runs showReady,
 * which is what unlocks start. start marks the page busy and spawns runStart, which awaits the
 * session service's enterDemoMode. On success runStart replaces the navigation stack with the demo
 * user's home screen; on failure it restores the buttons and shows the error in a snackbar. The
 * flags m_ready, m_starting and m_leaving gate start and goBack against early, repeated or
 * overlapping clicks.
 */
#include "features/api_server/presentation/demo_mode_intro_page.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/app_routes.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/utils/guarded_zone.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/auth/domain/get_current_id_use_case.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int cardMaxWidth = 520;
constexpr int actionAreaHeight = 48;
const QString startText = QStringLiteral("Démarrer la démo");
const QString backText = QStringLiteral("Retour");

// A white arrow pointing left, for the bar over the primary colour.
QIcon backArrowIcon()
{
    // Drawn at 48 px and shown at the button's 24 px icon size, so the antialiased strokes stay
    // smooth.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A shaft and two barbs that all meet at the tip (11, 24), which makes the arrow point left.
    painter.drawLine(QPointF(38, 24), QPointF(11, 24));
    painter.drawLine(QPointF(23, 12), QPointF(11, 24));
    painter.drawLine(QPointF(23, 36), QPointF(11, 24));
    return QIcon(pixmap);
}

// The product logo within its box, or nothing at all when the picture is not bundled.
QLabel *buildLogo(QWidget *parent)
{
    auto *logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("demoIntroLogo"));
    logo->setAccessibleName(QStringLiteral("Veltaro"));
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(DemoModeIntroPage::logoResource);
    if (picture.isNull()) {
        // The label is still returned, only hidden, so the caller can add it to the layout without
        // a null check.
        logo->hide();
        return logo;
    }
    logo->setPixmap(
        picture.scaled(DemoModeIntroPage::logoBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return logo;
}

QString startButtonStyle()
{
    // The placeholders %1, %2 and %3 take the theme's primary, disabled and focus colours, in that
    // order.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: white; border: none; border-radius: 8px; "
               "font-size: 15px; font-weight: 600; padding: 0 28px; }"
               "QPushButton:disabled { background-color: %2; }"
               "QPushButton:focus { border: 2px solid %3; }")
        .arg(AppThemeData::primaryColor().name(), AppThemeData::primaryDisabledColor().name(),
             AppThemeData::primaryFocusColor().name());
}

} // namespace

DemoModeIntroPage::DemoModeIntroPage(QWidget *parent)
    : DemoModeIntroPage(sl().get<DemoModeSessionService>(), &DemoModeIntroPage::randomWaitDuration, parent)
{}

DemoModeIntroPage::DemoModeIntroPage(std::shared_ptr<DemoModeSessionService> session,
                                     WaitDuration waitDuration, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
{
    setObjectName(QStringLiteral("demoModeIntroPage"));
    setAccessibleName(QStringLiteral("Préparation de la démo"));
    // Without autoFillBackground, the Window colour set below would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppThemeData::primaryColor());
    setPalette(colours);
    buildUi();

    // A member of the page: closing the screen cancels the wait.
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &DemoModeIntroPage::showReady);
    // waitDuration is called only here; a callable returning 0 ms makes the timer fire on the next
    // event loop pass.
    m_waitTimer.start(waitDuration());
}

DemoModeIntroPage::~DemoModeIntroPage() = default;

std::chrono::milliseconds DemoModeIntroPage::randomWaitDuration()
{
    // bounded(2001) returns 0 to 2000 inclusive, so the wait lies between 2000 and 4000 ms; for
    // example, a draw of 1234 gives 3234 ms.
    return std::chrono::milliseconds(2000 + QRandomGenerator::global()->bounded(2001));
}

void DemoModeIntroPage::buildUi()
{
    m_backButton = new QToolButton(this);
    m_backButton->setObjectName(QStringLiteral("demoIntroBackButton"));
    m_backButton->setAccessibleName(backText);
    m_backButton->setToolTip(backText);
    m_backButton->setIcon(backArrowIcon());
    m_backButton->setIconSize(QSize(24, 24));
    m_backButton->setAutoRaise(true);
    m_backButton->setFocusPolicy(Qt::StrongFocus);
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_backButton->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; "
                                               "border-radius: 20px; padding: 8px; }"
                                               "QToolButton:hover, QToolButton:focus { "
                                               "background: rgba(255, 255, 255, 40); }"
                                               "QToolButton:disabled { background: transparent; }"));
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 0);
    bar->addWidget(m_backButton);
    bar->addStretch(1);

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("demoIntroCard"));
    card->setMaximumWidth(cardMaxWidth);
    // The card expands sideways up to cardMaxWidth (520 px). The vertical Maximum policy keeps it
    // no taller than its content.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    card->setStyleSheet(QStringLiteral("#demoIntroCard { background-color: white; border-radius: 16px; }"));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(32, 28, 32, 28);
    cardColumn->setSpacing(14);

    auto *title = new QLabel(QStringLiteral("Préparation de la démo"), card);
    title->setObjectName(QStringLiteral("demoIntroTitle"));
    title->setAccessibleName(title->text());
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 700;")
                             .arg(AppThemeData::textColor().name()));
    cardColumn->addWidget(title);

    auto *text =
        new QLabel(QStringLiteral("Vous parcourez un jeu de données d’exemple, local et non sauvegardé. "
                                  "Tout disparaît dès que vous quittez."),
                   card);
    text->setObjectName(QStringLiteral("demoIntroText"));
    text->setAccessibleName(text->text());
    text->setWordWrap(true);
    text->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px;").arg(AppThemeData::secondaryTextColor().name()));
    cardColumn->addWidget(text);
    cardColumn->addSpacing(6);
    cardColumn->addWidget(buildActionArea(card));

    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(24, 0, 24, 0);
    cardRow->addStretch(1);
    // Stretch factors of 100 against 1 and 1 let the card take almost all the width until it
    // reaches its maximum; after that, the side stretches centre it.
    cardRow->addWidget(card, 100);
    cardRow->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addLayout(bar);
    // With a stretch of 1 above and 2 below, the logo and card sit a little above the vertical
    // centre.
    column->addStretch(1);
    column->addWidget(buildLogo(this), 0, Qt::AlignHCenter);
    column->addSpacing(28);
    column->addLayout(cardRow);
    column->addStretch(2);

    // m_startButton only exists once buildActionArea has run above, so the tab order and the
    // connections must come last.
    setTabOrder(m_backButton, m_startButton);
    connect(m_backButton, &QToolButton::clicked, this, &DemoModeIntroPage::goBack);
    connect(m_startButton, &QPushButton::clicked, this, &DemoModeIntroPage::start);
}

QWidget *DemoModeIntroPage::buildActionArea(QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("demoIntroActionArea"));
    // Whichever pane shows, the area keeps at least actionAreaHeight (48 px).
    area->setMinimumHeight(actionAreaHeight);
    // Both panes share one cell so that they can cross-fade over each other.
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);

    m_waitingPane = new QWidget(area);
    m_waitingPane->setObjectName(QStringLiteral("demoIntroWaiting"));
    auto *waiting = new QVBoxLayout(m_waitingPane);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(10);
    auto *progress = new QProgressBar(m_waitingPane);
    progress->setObjectName(QStringLiteral("demoIntroProgress"));
    progress->setAccessibleName(QStringLiteral("Préparation en cours"));
    // A 0 to 0 range makes the bar indeterminate: a moving busy indicator with no percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background-color: %1; border: none; "
                       "border-radius: 3px; }"
                       "QProgressBar::chunk { background-color: %2; border-radius: 3px; }")
            .arg(AppThemeData::progressTrackColor().name(), AppThemeData::primaryColor().name()));
    waiting->addWidget(progress);
    auto *pleaseWait = new QLabel(QStringLiteral("Merci de patienter…"), m_waitingPane);
    pleaseWait->setObjectName(QStringLiteral("demoIntroWaitingText"));
    pleaseWait->setAccessibleName(pleaseWait->text());
    pleaseWait->setAlignment(Qt::AlignCenter);
    pleaseWait->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));
    waiting->addWidget(pleaseWait);
    stack->addWidget(m_waitingPane, 0, 0);

    m_readyPane = new QWidget(area);
    m_readyPane->setObjectName(QStringLiteral("demoIntroReady"));
    auto *ready = new QHBoxLayout(m_readyPane);
    ready->setContentsMargins(0, 0, 0, 0);
    m_startButton = new BusyButton(startText, Qt::white, m_readyPane, 20);
    m_startButton->setObjectName(QStringLiteral("demoIntroStartButton"));
    m_startButton->setAccessibleName(startText);
    m_startButton->setMinimumHeight(44);
    m_startButton->setMinimumWidth(220);
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_startButton->setStyleSheet(startButtonStyle());
    ready->addWidget(m_startButton, 0, Qt::AlignCenter);
    stack->addWidget(m_readyPane, 0, 0);
    // The ready pane starts hidden, and only showReady reveals it.
    m_readyPane->hide();
    return area;
}

void DemoModeIntroPage::showReady()
{
    // Returns early on a second call, so the fade and the focus change happen only once.
    if (m_ready)
        return;
    m_ready = true;
    m_readyPane->show();
    // Both panes share one grid cell, so raising the ready pane draws it over the fading waiting
    // pane and lets it take the clicks.
    m_readyPane->raise();
    auto *fadeIn = new QGraphicsOpacityEffect(m_readyPane);
    // The opacity starts at 0 so the pane does not flash fully visible before the animation's
    // first frame.
    fadeIn->setOpacity(0.0);
    m_readyPane->setGraphicsEffect(fadeIn);
    auto *fadeOut = new QGraphicsOpacityEffect(m_waitingPane);
    m_waitingPane->setGraphicsEffect(fadeOut);

    auto *crossFade = new QParallelAnimationGroup(this);
    // Each tuple holds an effect with its start and end opacity. The ready pane goes from 0 to 1
    // while the waiting pane goes from 1 to 0, both over crossFadeDuration (250 ms).
    for (auto [effect, from, to] : {std::tuple{fadeIn, 0.0, 1.0}, std::tuple{fadeOut, 1.0, 0.0}}) {
        // Parented to crossFade, so each animation is deleted together with the group.
        auto *animation = new QPropertyAnimation(effect, "opacity", crossFade);
        animation->setDuration(int(crossFadeDuration.count()));
        animation->setStartValue(from);
        animation->setEndValue(to);
        crossFade->addAnimation(animation);
    }
    connect(crossFade, &QParallelAnimationGroup::finished, this, [this] {
        // An opacity effect paints off-screen: drop both once the fade is over.
        m_waitingPane->hide();
        // setGraphicsEffect(nullptr) deletes the installed effect, so both opacity effects are
        // freed here.
        m_waitingPane->setGraphicsEffect(nullptr);
        m_readyPane->setGraphicsEffect(nullptr);
    });
    // DeleteWhenStopped frees the group, and its animations with it, once the fade has finished.
    crossFade->start(QAbstractAnimation::DeleteWhenStopped);
    // Focus moves to the start button only when it sat on the back button or nowhere, so focus the
    // user placed elsewhere is kept.
    if (m_backButton->hasFocus() || !focusWidget())
        m_startButton->setFocus();
    Q_EMIT stateChanged();
}

void DemoModeIntroPage::setStarting(bool starting)
{
    m_starting = starting;
    // During a start the button shows as busy and back is disabled, so the screen cannot be left
    // mid-entry; setStarting(false) restores both.
    m_startButton->setBusy(starting);
    m_backButton->setEnabled(!starting);
    Q_EMIT stateChanged();
}

void DemoModeIntroPage::start()
{
    // Before the wait ends, and while a start is already running, clicks are dropped.
    if (m_starting || !m_ready)
        return;
    setStarting(true);
    // runStart is spawned rather than awaited, so start returns at once while the entry goes on.
    GuardedZone::spawn(runStart());
}

QCoro::Task<> DemoModeIntroPage::runStart()
{
    // The QPointer becomes null if the page is destroyed during the await, which lets the
    // coroutine return without touching members.
    const QPointer<DemoModeIntroPage> self(this);
    // Copying the shared_ptr keeps the service alive across the await, even if the page and its
    // m_session are gone by then.
    const std::shared_ptr<DemoModeSessionService> session = m_session;
    std::exception_ptr failure;
    try {
        co_await session->enterDemoMode();
    } catch (...) {
        // The failure is stored and handled only after the self check below, so no handling
        // touches a destroyed page.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        failStart(failure);
    else
        goHome();
}

void DemoModeIntroPage::failStart(std::exception_ptr failure)
{
    setStarting(false);
    try {
        // Rethrowing recovers the typed exception for the snackbar; only std::exception types are
        // caught here.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        SnackbarController::showErrorSnackbar(this, error);
    }
}

void DemoModeIntroPage::goHome()
{
    if (Navigator *root = Navigator::root())
        root->replaceAll(sl().get<AppRoutes>()->build(AppRoute::home, GetCurrentIdUseCase::demoUserId));
}

void DemoModeIntroPage::goBack()
{
    // A second click while the screen fades out would close the screen underneath.
    if (m_starting || m_leaving)
        return;
    Navigator *root = Navigator::root();
    if (!root)
        return;
    // m_leaving is never cleared, so this page navigates away at most once.
    m_leaving = true;
    // With more than one screen on the stack, the intro is popped to reveal the one underneath.
    // When it is the only screen, it is replaced by a fresh login route.
    if (root->depth() > 1)
        root->pop();
    else
        root->replaceAll(sl().get<AppRoutes>()->build(AppRoute::login));
}
