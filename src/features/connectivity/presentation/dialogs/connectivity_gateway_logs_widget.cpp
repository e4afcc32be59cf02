/*
 * Offers two fetches of gateway log files, each behind its own busy button, sharing one error box
 * under the buttons. A fetch clears the box and asks a use case for one file or a list. It then
 * hands each file to saveAndOpen, which writes it through the saver and opens it. A failure to
 * fetch or write ends the whole run with a message. A failure to open one file only leaves a
 * message, and the run goes on to the next file.
 */
#include "features/connectivity/presentation/dialogs/connectivity_gateway_logs_widget.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/busy_button.h"
#include "features/connectivity/application/gateway_log_file_saver.h"
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"
#include "features/gateway/domain/usecases/get_log_files_use_case.h"

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Several viewers opening at the same instant tend to lose some of the files.
constexpr auto kPauseBetweenFiles = std::chrono::milliseconds(500);

// Builds a flat, tinted button whose label also serves as its accessible name.
BusyButton *logButton(const QString &label, AppIcons::Name icon, const QString &objectName, QWidget *parent)
{
    auto *button = new BusyButton(label, AppThemeData::primaryColor(), parent);
    button->setObjectName(objectName);
    button->setIcon(AppIcons::icon(icon));
    button->setAccessibleName(label);
    button->setFlat(true);
    return button;
}

// Exception text is read as UTF-8 before it is shown.
QString textOf(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}

} // namespace

ConnectivityGatewayLogsWidget::ConnectivityGatewayLogsWidget(Collaborators with, QWidget *parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_latestButton(logButton(QStringLiteral("Dernier fichier de log"), AppIcons::description,
                               QStringLiteral("latestLogButton"), this))
    , m_allButton(logButton(QStringLiteral("Tous les fichiers de log"), AppIcons::inventory,
                            QStringLiteral("allLogsButton"), this))
    , m_errorBox(new QWidget(this))
    , m_error(new QLabel(m_errorBox))
{
    setObjectName(QStringLiteral("connectivityGatewayLogs"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_latestButton);
    buttons->addWidget(m_allButton);
    buttons->addStretch();

    m_errorBox->setObjectName(QStringLiteral("logsErrorBox"));
    // Without this attribute, a plain QWidget would not paint the stylesheet background.
    m_errorBox->setAttribute(Qt::WA_StyledBackground);
    m_errorBox->setStyleSheet(QStringLiteral("#logsErrorBox { background: %1; border-radius: 6px; }")
                                  .arg(AppThemeData::errorSurfaceColor().name()));
    auto *errorIcon = new QLabel(m_errorBox);
    errorIcon->setPixmap(
        AppIcons::pixmap(AppIcons::errorIcon, 18, AppThemeData::errorColor(), devicePixelRatioF()));
    m_error->setObjectName(QStringLiteral("logsErrorText"));
    m_error->setWordWrap(true);
    // Selectable by mouse and keyboard so the message can be copied.
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::errorColor().name()));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(10, 8, 10, 8);
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    errorRow->addWidget(m_error, 1);
    // Stays hidden until setError receives non-empty text.
    m_errorBox->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->addLayout(buttons);
    column->addWidget(m_errorBox);

    connect(m_latestButton, &QPushButton::clicked, this, [this] {
        if (!m_latestButton->isBusy())
            fetchLatest();
    });
    connect(m_allButton, &QPushButton::clicked, this, [this] {
        if (!m_allButton->isBusy())
            fetchAll();
    });
}

QString ConnectivityGatewayLogsWidget::errorText() const
{
    // Visibility, not the label text, decides whether an error is reported.
    return m_errorBox->isHidden() ? QString() : m_error->text();
}

void ConnectivityGatewayLogsWidget::setError(const QString &text)
{
    m_error->setText(text);
    // Empty text both clears and hides the box; each fetch calls this with empty text before it
    // starts.
    m_errorBox->setVisible(!text.isEmpty());
}

QCoro::Task<> ConnectivityGatewayLogsWidget::fetchLatest()
{
    // self guards against the widget being destroyed while suspended, and the collaborators are
    // copied so the use cases and saver outlive it.
    const QPointer<ConnectivityGatewayLogsWidget> self(this);
    const Collaborators with = m_with;
    m_latestButton->setBusy(true);
    // A new fetch wipes whatever error either button left, since both share the box.
    setError({});
    try {
        const LogFileEntity file = co_await with.latest->execute();
        // saveAndOpen catches only opening failures; a save failure throws into the catch below.
        co_await saveAndOpen(self, with, file);
    } catch (const std::exception &failure) {
        if (self)
            self->setError(QStringLiteral("Erreur lors de la récupération du dernier log : ") +
                           textOf(failure));
    }
    if (self)
        self->m_latestButton->setBusy(false);
}

QCoro::Task<> ConnectivityGatewayLogsWidget::fetchAll()
{
    const QPointer<ConnectivityGatewayLogsWidget> self(this);
    const Collaborators with = m_with;
    m_allButton->setBusy(true);
    setError({});
    try {
        const QList<LogFileEntity> files = co_await with.all->execute();
        // An empty list is reported in the error box, and the loop below then does nothing.
        if (files.isEmpty() && self)
            self->setError(QStringLiteral("Aucun fichier de log trouvé"));
        for (qsizetype i = 0; i < files.size(); ++i) {
            co_await saveAndOpen(self, with, files[i]);
            // The pause also follows the last file: three files give three waits of 500 ms, while
            // a single file gets none.
            if (files.size() > 1)
                co_await QCoro::sleepFor(kPauseBetweenFiles);
        }
    } catch (const std::exception &failure) {
        if (self)
            self->setError(QStringLiteral("Erreur lors de la récupération de tous les logs : ") +
                           textOf(failure));
    }
    if (self)
        self->m_allButton->setBusy(false);
}

QCoro::Task<> ConnectivityGatewayLogsWidget::saveAndOpen(QPointer<ConnectivityGatewayLogsWidget> self,
                                                         Collaborators with, LogFileEntity file)
{
    // Only the open step is guarded; an exception from save leaves this coroutine and ends the
    // caller's run in its catch.
    const QString path = co_await with.saver->save(file);
    try {
        with.saver->open(path);
    } catch (const std::exception &failure) {
        if (self)
            self->setError(QStringLiteral("Erreur lors de l'ouverture du fichier (%1): %2")
                               .arg(GatewayLogFileSaver::safeName(file.fileName()), textOf(failure)));
    }
}
