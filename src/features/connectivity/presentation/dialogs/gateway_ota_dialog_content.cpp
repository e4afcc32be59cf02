/*
 * Builds the body of the gateway update dialog from one update state and the gateway's reported
 * version. It stacks, in order, an intro line, the version rows, the release notes when they say
 * something, a status row for the states that have one, and the close and install buttons. The
 * content does not act on clicks itself; its buttons only emit closeRequested and installRequested
 * for the owner to handle.
 */
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_content.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString dash = QStringLiteral("—");

// Downloading and installing are the states in which the close button is disabled.
bool isBusy(GatewayOtaStatus status)
{
    return status == GatewayOtaStatus::downloading || status == GatewayOtaStatus::installing;
}

// Error is included, so Installer stays available after a failed attempt.
bool offersInstallation(GatewayOtaStatus status)
{
    return status == GatewayOtaStatus::updateAvailable || status == GatewayOtaStatus::blockedTooOld ||
           status == GatewayOtaStatus::error;
}

QString errorStyle()
{
    return QStringLiteral("color: %1;").arg(AppThemeData::errorColorName());
}

} // namespace

GatewayOtaDialogContent::GatewayOtaDialogContent(const GatewayOtaState &state,
                                                 const std::optional<QString> &gatewayVersion,
                                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gatewayOtaDialogContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // After a success the view becomes a summary: no intro, a single version row labelled as
    // installed, and OK.
    const bool succeeded = state.status() == GatewayOtaStatus::success;
    if (!succeeded)
        addText(column, QStringLiteral("otaIntro"),
                QStringLiteral("Une nouvelle version du logiciel de la Box est disponible."));
    // After a success, the latest available version is shown as installed, falling back to the
    // gateway's own version when it is unknown. For example, success with latest 2.1 and gateway
    // 2.0 shows 2.1, while an available update shows 2.0 as the current version.
    const std::optional<QString> installed =
        succeeded && state.latestVersionAvailable() ? state.latestVersionAvailable() : gatewayVersion;
    addVersionRow(column, QStringLiteral("otaCurrentVersion"),
                  succeeded ? QStringLiteral("Version installée") : QStringLiteral("Version actuelle"),
                  installed.value_or(QStringLiteral("Inconnue")), false);
    // The new version shows a dash when unknown and is drawn bold.
    if (!succeeded)
        addVersionRow(column, QStringLiteral("otaNewVersion"), QStringLiteral("Nouvelle version"),
                      state.latestVersionAvailable().value_or(dash), true);
    // Notes are trimmed both for the check and for the text shown.
    if (meaningfulNotes(state.releaseNotes()))
        addNotes(column, state.releaseNotes()->trimmed());
    addStatusBlock(column, state);
    addActions(column, state.status());
}

bool GatewayOtaDialogContent::meaningfulNotes(const std::optional<QString> &notes)
{
    if (!notes)
        return false;
    const QString trimmed = notes->trimmed();
    // Blank notes, and the generic text "mise à jour ota" in any letter case, count as saying
    // nothing; for example, "  Mise à jour OTA " is dropped.
    return !trimmed.isEmpty() && trimmed.toLower() != QStringLiteral("mise à jour ota");
}

QLabel *GatewayOtaDialogContent::addText(QVBoxLayout *column, const QString &objectName, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    // Plain text, so notes and messages from the gateway are never rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    column->addWidget(label);
    return label;
}

void GatewayOtaDialogContent::addVersionRow(QVBoxLayout *column, const QString &objectName,
                                            const QString &label, const QString &value, bool strong)
{
    auto *row = new QHBoxLayout;
    auto *name = new QLabel(label, this);
    name->setObjectName(objectName + QStringLiteral("Label"));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::secondaryTextColor().name()));
    auto *shown = new QLabel(value, this);
    shown->setObjectName(objectName);
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The value label carries the row's label as its accessible name, since name and value are
    // separate widgets.
    shown->setAccessibleName(label);
    if (strong)
        shown->setStyleSheet(QStringLiteral("font-weight: bold;"));
    row->addWidget(name);
    row->addStretch();
    row->addWidget(shown);
    column->addLayout(row);
}

void GatewayOtaDialogContent::addNotes(QVBoxLayout *column, const QString &notes)
{
    auto *heading = addText(column, QStringLiteral("otaNotesHeading"), QStringLiteral("Notes"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *box = addText(column, QStringLiteral("otaNotes"), notes);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 8px;")
                           .arg(AppThemeData::hoverColor().name()));
}

void GatewayOtaDialogContent::addStatusBlock(QVBoxLayout *column, const GatewayOtaState &state)
{
    // States without a case below, such as updateAvailable, add no status row.
    QWidget *sign = nullptr;
    QString text;
    bool alarming = false;
    const auto iconOf = [this](AppIcons::Name name, const QColor &colour) {
        auto *icon = new QLabel(this);
        icon->setPixmap(AppIcons::pixmap(name, 20, colour, devicePixelRatioF()));
        return icon;
    };
    switch (state.status()) {
    case GatewayOtaStatus::blockedTooOld:
        sign = iconOf(AppIcons::errorOutline, AppThemeData::errorColor());
        text = QStringLiteral("Cette Box est trop ancienne. Installez la mise à jour pour continuer.");
        alarming = true;
        break;
    case GatewayOtaStatus::downloading:
        // While work is under way, a progress ring stands in for the icon.
        sign = new ProgressRing(18, AppThemeData::primaryColor(), this);
        text = QStringLiteral("Téléchargement en cours…");
        break;
    case GatewayOtaStatus::installing:
        sign = new ProgressRing(18, AppThemeData::primaryColor(), this);
        text = QStringLiteral("Installation et redémarrage de la Box…");
        break;
    case GatewayOtaStatus::success:
        sign = iconOf(AppIcons::checkCircle, AppThemeData::connectedColor());
        text = QStringLiteral("Mise à jour terminée.");
        break;
    case GatewayOtaStatus::error:
        sign = iconOf(AppIcons::errorIcon, AppThemeData::errorColor());
        // The gateway's message is shown when present, otherwise a generic one.
        text = state.errorMessage().value_or(QStringLiteral("Une erreur est survenue."));
        alarming = true;
        break;
    // Returning here skips the row entirely, so sign is never null after the switch.
    default:
        return;
    }
    sign->setObjectName(QStringLiteral("otaStatusSign"));
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("otaStatusText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (alarming)
        label->setStyleSheet(errorStyle());
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(sign, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    column->addLayout(row);
}

void GatewayOtaDialogContent::addActions(QVBoxLayout *column, GatewayOtaStatus status)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    const QString closeText =
        status == GatewayOtaStatus::success ? QStringLiteral("OK") : QStringLiteral("Fermer");
    m_close = new QPushButton(closeText, this);
    m_close->setObjectName(QStringLiteral("otaCloseButton"));
    m_close->setAccessibleName(closeText);
    m_close->setFlat(true);
    m_close->setAutoDefault(false);
    // Disabled while downloading or installing, so the dialog cannot be dismissed through this
    // button mid-update.
    m_close->setEnabled(!isBusy(status));
    connect(m_close, &QPushButton::clicked, this, &GatewayOtaDialogContent::closeRequested);
    row->addWidget(m_close);
    if (offersInstallation(status)) {
        const QString installText = QStringLiteral("Installer");
        m_install = new QPushButton(installText, this);
        m_install->setObjectName(QStringLiteral("otaInstallButton"));
        m_install->setAccessibleName(installText);
        m_install->setAutoDefault(false);
        m_install->setMinimumHeight(34);
        // A primary-coloured fill, with separate rules for the disabled and focused states.
        m_install->setStyleSheet(
            QStringLiteral(
                "QPushButton { background-color: %1; color: white; border: none; border-radius: 6px; "
                "padding: 0px 16px; font-weight: 600; }"
                "QPushButton:disabled { background-color: %2; }"
                "QPushButton:focus { border: 2px solid %3; }")
                .arg(AppThemeData::primaryColor().name(), AppThemeData::primaryDisabledColor().name(),
                     AppThemeData::primaryFocusColor().name()));
        connect(m_install, &QPushButton::clicked, this, &GatewayOtaDialogContent::installRequested);
        row->addWidget(m_install);
    }
    column->addSpacing(4);
    column->addLayout(row);
}
