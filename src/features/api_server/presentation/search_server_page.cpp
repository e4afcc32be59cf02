/*
 * Finds the practice's server on the local network and, once an address answers, saves it and
 * opens the home screen. runSearch is started just after construction and by the retry button. It
 * runs DiscoverServerUseCase with a progress callback and passes any found address to
 * checkAddress, which the manual-entry dialog also calls directly. checkAddress asks the
 * repository for the server status at that address, stores the address in ApiServerConfig,
 * initialises the current user and replaces the navigation stack with home. The flags m_searching,
 * m_checking and m_failed, with the optional m_errorText, are the state refresh reads to choose
 * between the searching form, the not-found tips and a check error panel.
 */
#include "features/api_server/presentation/search_server_page.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/helpers/error_display_helper.h"
#include "core/presentation/routes/app_routes.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/app_exception.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"
#include "features/api_server/domain/usecases/init_user_use_case.h"
#include "features/api_server/presentation/manual_server_ip_dialog.h"
#include "features/auth/presentation/app_support_more_menu_button.h"

#include "features/auth/domain/get_current_id_use_case.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int columnWidth = 400;

// The page's texts, one place to read them.
QString notFoundText()
{
    return QStringLiteral("L'ip du serveur n'a pas pu être trouvée");
}
QString discoveryFailedMessage()
{
    return QStringLiteral("An error occurred discovering the server IP address");
}
QString initUserFailedMessage()
{
    return QStringLiteral("Error initializing user after server configuration");
}
QString checkFailedMessage(const QString &address)
{
    return QStringLiteral("An error occurred checking the server IP address (%1)").arg(address);
}
QString checkErrorText(const QString &address, const std::exception &failure)
{
    // The French heading names the address, and the message from ErrorDisplayHelper follows on its
    // own line.
    return QStringLiteral("Erreur lors de la vérification de l'adresse IP %1:").arg(address) + u'\n' +
           ErrorDisplayHelper().getErrorMessage(failure);
}

QLabel *textLabel(const QString &text, QWidget *parent, qreal scale = 1.0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so server and error messages are never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    QFont font = label->font();
    // pointSizeF is -1 when a font is sized in pixels, so scaling applies only to point-sized
    // fonts; for example, 10 pt with scale 1.5 becomes 15 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QLabel *iconLabel(const QIcon &icon, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(side, side));
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *panel(const QString &objectName, const QString &style, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // The selector names this one frame by its object name, so the background, border and radius
    // do not cascade onto the labels inside.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { %2 border-radius: 12px; }").arg(objectName, style));
    return frame;
}
} // namespace

SearchServerPage::SearchServerPage(QWidget *parent)
    : SearchServerPage(&SearchServerPage::registryCurrentUserId, parent)
{}

SearchServerPage::SearchServerPage(CurrentUserId currentUserId, QWidget *parent)
    : QWidget(parent)
    , m_currentUserId(std::move(currentUserId))
    , m_discover(sl().get<DiscoverServerUseCase>())
    , m_repository(sl().get<IApiServerRepository>())
    , m_config(sl().get<ApiServerConfig>())
    , m_initUser(sl().get<InitUserUseCase>())
    , m_log(sl().get<ILogRepository>())
{
    buildUi();
    refresh();
    // Deferred to the event loop, so the constructor returns, and a caller can connect
    // stateChanged and show the page, before the search starts reporting.
    QTimer::singleShot(0, this, [this] { runSearch(); });
}

QString SearchServerPage::registryCurrentUserId()
{
    return sl().get<GetCurrentIdUseCase>()->execute();
}

void SearchServerPage::buildUi()
{
    setObjectName(QStringLiteral("searchServerPage"));
    setAccessibleName(QStringLiteral("Recherche du serveur cabinet"));
    QStyle *st = style();

    // The bar: empty but for the support menu at the right.
    m_supportButton = new AppSupportMoreMenuButton(AppThemeData::iconColor(), this);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->addStretch(1);
    bar->addWidget(m_supportButton);

    // Created without a parent; it is reparented when added to the centring layout below, which
    // the scroll area then takes over.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("searchServerContent"));
    content->setMaximumWidth(columnWidth);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 24, 0, 24);

    // Searching.
    m_searchingForm = new QWidget(content);
    auto *searching = new QVBoxLayout(m_searchingForm);
    searching->setContentsMargins(0, 0, 0, 0);
    searching->setSpacing(16);
    auto *ringBox = new QWidget(m_searchingForm);
    auto *ringGrid = new QGridLayout(ringBox);
    ringGrid->setContentsMargins(0, 0, 0, 0);
    // The ring and the icon share the grid's single cell, so the network icon sits inside the
    // turning ring.
    ringGrid->addWidget(new ProgressRing(96, AppThemeData::primaryColor(), ringBox), 0, 0, Qt::AlignCenter);
    ringGrid->addWidget(iconLabel(st->standardIcon(QStyle::SP_DriveNetIcon), 40, ringBox), 0, 0,
                        Qt::AlignCenter);
    searching->addWidget(ringBox, 0, Qt::AlignHCenter);
    auto *searchTitle = textLabel(QStringLiteral("Recherche du serveur cabinet"), m_searchingForm, 1.5, true);
    searchTitle->setObjectName(QStringLiteral("searchingTitle"));
    searchTitle->setAlignment(Qt::AlignCenter);
    searching->addWidget(searchTitle);
    auto *searchText =
        textLabel(QStringLiteral("Recherche de « Veltaro Serveur » sur le réseau local (Wi‑Fi ou Ethernet)."),
                  m_searchingForm);
    searchText->setAlignment(Qt::AlignCenter);
    searching->addWidget(searchText);
    QFrame *progressPanel =
        panel(QStringLiteral("progressPanel"), QStringLiteral("background: rgba(0,109,119,0.08);"), this);
    auto *progressColumn = new QVBoxLayout(progressPanel);
    progressColumn->setContentsMargins(16, 12, 16, 12);
    auto *progressRow = new QHBoxLayout;
    m_progressLabel = textLabel(QString(), progressPanel);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_percentLabel = textLabel(QString(), progressPanel, 1.0, true);
    m_percentLabel->setObjectName(QStringLiteral("progressPercent"));
    // The percentage never wraps, so its width stays steady beside the label that takes the
    // remaining space.
    m_percentLabel->setWordWrap(false);
    progressRow->addWidget(m_progressLabel, 1);
    progressRow->addWidget(m_percentLabel);
    progressColumn->addLayout(progressRow);
    m_progressBar = new QProgressBar(progressPanel);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setAccessibleName(QStringLiteral("Progression de la recherche"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    progressColumn->addWidget(m_progressBar);
    searching->addWidget(progressPanel);
    contentColumn->addWidget(m_searchingForm);

    // Failure.
    m_failureForm = new QWidget(content);
    auto *failure = new QVBoxLayout(m_failureForm);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(16);
    m_failureBadge = new QLabel(m_failureForm);
    m_failureBadge->setObjectName(QStringLiteral("failureBadge"));
    m_failureBadge->setFixedSize(88, 88);
    m_failureBadge->setAlignment(Qt::AlignCenter);
    // A radius of half the 88 px side makes the badge a circle.
    m_failureBadge->setStyleSheet(QStringLiteral("background: rgba(0,109,119,0.12); border-radius: 44px;"));
    failure->addWidget(m_failureBadge, 0, Qt::AlignHCenter);
    m_failureTitle = textLabel(QString(), m_failureForm, 1.5, true);
    m_failureTitle->setObjectName(QStringLiteral("failureTitle"));
    m_failureTitle->setAlignment(Qt::AlignCenter);
    failure->addWidget(m_failureTitle);

    m_tipsPanel = panel(QStringLiteral("tipsPanel"), QStringLiteral("background: rgba(0,0,0,0.05);"), this);
    auto *tips = new QVBoxLayout(m_tipsPanel);
    tips->setContentsMargins(16, 14, 16, 14);
    tips->setSpacing(12);
    const QList<std::pair<QStyle::StandardPixmap, QString>> tipTexts = {
        {QStyle::SP_ComputerIcon,
         QStringLiteral("Assurez-vous d'avoir lancé la version serveur « Veltaro Serveur » "
                        "sur l'ordinateur du cabinet.")},
        {QStyle::SP_DriveNetIcon,
         QStringLiteral("Cet appareil et l'ordinateur serveur doivent être sur le même "
                        "réseau local (Wi‑Fi ou Ethernet).")},
        {QStyle::SP_MessageBoxInformation,
         QStringLiteral("Si ces vérifications ne suffisent pas, saisissez l'adresse IP du serveur.")},
    };
    for (const auto &[icon, text] : tipTexts) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(iconLabel(st->standardIcon(icon), 22, m_tipsPanel), 0, Qt::AlignTop);
        QLabel *tip = textLabel(text, m_tipsPanel);
        tip->setObjectName(QStringLiteral("tip"));
        row->addWidget(tip, 1);
        tips->addLayout(row);
    }
    failure->addWidget(m_tipsPanel);

    m_errorPanel =
        panel(QStringLiteral("errorPanel"),
              QStringLiteral("background: %1; border: 1px solid %2;")
                  .arg(AppThemeData::errorSurfaceColor().name(), AppThemeData::errorBorderColor().name()),
              this);
    auto *errorColumn = new QVBoxLayout(m_errorPanel);
    errorColumn->setContentsMargins(16, 14, 16, 14);
    m_errorLabel = textLabel(QString(), m_errorPanel);
    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::errorColorName()));
    // Selectable, so the user can copy the error text.
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorColumn->addWidget(m_errorLabel);
    failure->addWidget(m_errorPanel);

    m_manualButton = new QPushButton(QStringLiteral("Saisir l'adresse IP"), m_failureForm);
    m_manualButton->setObjectName(QStringLiteral("manualEntryButton"));
    m_manualButton->setAccessibleName(m_manualButton->text());
    m_manualButton->setMinimumHeight(40);
    m_manualButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; font-weight: bold; }"
                       "QPushButton:disabled { background: %2; }"
                       "QPushButton:focus { border: 2px solid %3; }")
            .arg(AppThemeData::primaryColor().name(), AppThemeData::primaryDisabledColor().name(),
                 AppThemeData::primaryFocusColor().name()));
    failure->addWidget(m_manualButton);
    m_retryButton = new QPushButton(QStringLiteral("Chercher à nouveau"), m_failureForm);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->setAccessibleName(m_retryButton->text());
    m_retryButton->setFlat(true);
    failure->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    contentColumn->addWidget(m_failureForm);
    contentColumn->addStretch(1);

    connect(m_manualButton, &QPushButton::clicked, this, &SearchServerPage::openManualEntry);
    connect(m_retryButton, &QPushButton::clicked, this, [this] { runSearch(); });

    auto *centring = new QWidget;
    auto *centringRow = new QHBoxLayout(centring);
    centringRow->setContentsMargins(16, 0, 16, 0);
    centringRow->addStretch(1);
    centringRow->addWidget(content, 100);
    centringRow->addStretch(1);
    auto *centringColumn = new QVBoxLayout;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("searchServerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // widgetResizable lets the centring widget follow the viewport's size, which the side
    // stretches need in order to centre the content; the page scrolls once the content is taller.
    scroll->setWidgetResizable(true);
    scroll->setWidget(centring);
    centringColumn->setContentsMargins(0, 0, 0, 0);
    centringColumn->addLayout(bar);
    centringColumn->addWidget(scroll, 1);
    setLayout(centringColumn);
}

void SearchServerPage::reportProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    // Progress mode turns on at the first report with a positive total and stays on for the rest
    // of that search; only runSearch resets it.
    if (total > 0)
        m_progressStarted = true;
    refresh();
}

void SearchServerPage::refresh()
{
    // The searching form covers discovery, the check that follows it and a manual check.
    const bool searchingForm = m_searching || m_checking;
    m_searchingForm->setVisible(searchingForm);
    m_failureForm->setVisible(!searchingForm);

    if (m_progressStarted) {
        // For example, done 37 of 120 gives a fraction of 0.308, shown as 31 % with a bar value of
        // 308 out of 1000. Clamping keeps a done above the total at 100 %.
        const double fraction = m_total > 0 ? double(m_done) / m_total : 0.0;
        const int percent = int(std::lround(std::clamp(100.0 * fraction, 0.0, 100.0)));
        m_progressLabel->setText(QStringLiteral("Analyse du réseau"));
        m_percentLabel->setText(QStringLiteral("%1 %").arg(percent));
        // The 0 to 1000 range gives the bar finer steps than the whole percentage shown beside it.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
    } else {
        m_progressLabel->setText(QStringLiteral("Recherche en cours"));
        m_percentLabel->setText(QStringLiteral("…"));
        // Until progress mode starts, the bar is indeterminate.
        m_progressBar->setRange(0, 0);
    }
    m_progressLabel->setAccessibleName(m_progressLabel->text());
    m_percentLabel->setAccessibleName(m_percentLabel->text());

    // A check error shows only when discovery itself did not fail. m_failed means nothing was
    // found or discovery threw, so the tips are shown. m_errorText alone means an address was
    // found or typed but did not answer.
    const bool showCheckError = m_errorText.has_value() && !m_failed;
    QStyle *st = style();
    m_failureBadge->setPixmap(
        st->standardIcon(showCheckError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning)
            .pixmap(44, 44));
    m_failureBadge->setAccessibleName(showCheckError ? QStringLiteral("Erreur")
                                                     : QStringLiteral("Serveur introuvable"));
    m_failureTitle->setText(showCheckError ? QStringLiteral("Impossible de se connecter")
                                           : QStringLiteral("Serveur cabinet introuvable"));
    m_failureTitle->setAccessibleName(m_failureTitle->text());
    m_tipsPanel->setVisible(!showCheckError);
    m_errorPanel->setVisible(showCheckError);
    m_errorLabel->setText(m_errorText.value_or(QString()));
    m_errorLabel->setAccessibleName(m_errorLabel->text());
    // Both buttons stay disabled during any check, including one started from the manual dialog
    // while this form is visible.
    m_manualButton->setEnabled(!m_checking);
    m_retryButton->setEnabled(!m_checking);
    Q_EMIT stateChanged();
}

QCoro::Task<> SearchServerPage::runSearch()
{
    const QPointer<SearchServerPage> self(this);
    // Every field is reset before the first refresh, so a retry starts from the plain searching
    // view with an indeterminate bar.
    m_searching = true;
    m_failed = false;
    m_errorText.reset();
    m_done = 0;
    m_total = 0;
    m_progressStarted = false;
    refresh();
    // Copies of the shared pointers live in the coroutine frame, so the use case and the log
    // outlive an await that ends after the page is destroyed.
    const std::shared_ptr<DiscoverServerUseCase> discover = m_discover;
    const std::shared_ptr<ILogRepository> log = m_log;
    bool failed = false;
    try {
        // The callback holds only a QPointer, so progress reported after the page is gone is
        // dropped.
        const DiscoveryProgress onProgress = [self](int done, int total) {
            if (self)
                self->reportProgress(done, total);
        };
        const std::optional<QString> address = co_await discover->execute(onProgress);
        if (!self)
            co_return;
        if (!address)
            throw AppException(notFoundText());
        // checkAddress turns its own failures into m_errorText instead of throwing. A failed check
        // therefore leaves failed false here, and the error panel appears instead of the tips.
        co_await self->checkAddress(*address);
    } catch (const std::exception &failure) {
        log->logException(discoveryFailedMessage(), failure);
        failed = true;
    }
    if (!self)
        co_return;
    m_searching = false;
    if (failed) {
        m_failed = true;
        // m_errorText is cleared so refresh shows the not-found tips rather than a check error.
        m_errorText.reset();
    }
    refresh();
}

QCoro::Task<> SearchServerPage::checkAddress(QString address)
{
    const QPointer<SearchServerPage> self(this);
    m_checking = true;
    // Resetting m_failed lets a manual check after a failed search show its own error panel.
    m_failed = false;
    m_errorText.reset();
    refresh();
    const std::shared_ptr<IApiServerRepository> repository = m_repository;
    const std::shared_ptr<ApiServerConfig> config = m_config;
    const std::shared_ptr<InitUserUseCase> initUser = m_initUser;
    const std::shared_ptr<ILogRepository> log = m_log;
    const CurrentUserId currentUserId = m_currentUserId;
    std::optional<QString> failureText;
    try {
        // The status request must succeed before anything is saved; if it throws, the outer catch
        // skips the rest.
        co_await repository->getStatusWithIp(address);
        if (!self)
            co_return;
        // The address is stored only after the server at it has answered.
        config->setServerIp(address);
        QString userId;
        // A failure to initialise the user, including one from currentUserId, is only logged; the
        // home screen still opens.
        try {
            userId = currentUserId();
            co_await initUser->execute(userId);
        } catch (const std::exception &failure) {
            log->logError(initUserFailedMessage(), failure);
        }
        if (!self)
            co_return;
        // goHome throws when there is no root navigator, and the outer catch turns that into a
        // check error text.
        self->goHome(userId);
    } catch (const std::exception &failure) {
        log->logException(checkFailedMessage(address), failure);
        // The shown text is built while the exception is still in scope; the members are only
        // touched after the self check below.
        failureText = checkErrorText(address, failure);
    }
    if (!self)
        co_return;
    m_checking = false;
    if (failureText)
        m_errorText = failureText;
    refresh();
}

void SearchServerPage::goHome(const QString &userId)
{
    Navigator *navigator = Navigator::root();
    if (!navigator)
        throw AppException(QStringLiteral("No navigator to show the home screen"));
    // replaceAll drops every screen underneath, so back cannot return to the search.
    navigator->replaceAll(sl().get<AppRoutes>()->build(AppRoute::home, userId));
}

void SearchServerPage::openManualEntry()
{
    const QPointer<SearchServerPage> self(this);
    auto *dialog = new ManualServerIpDialog(
        [self](QString address) -> QCoro::Task<> {
            if (self)
                co_await self->checkAddress(std::move(address));
        },
        this);
    // With WA_DeleteOnClose, the dialog is deleted once it is accepted or rejected. open() shows
    // it window-modal without blocking this call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
