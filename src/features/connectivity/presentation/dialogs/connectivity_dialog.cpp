/*
 * Lays out the shared frame of the connectivity dialogs: a title row with a tinted icon, a content
 * column, and a button box holding a single close button. Subclasses fill the content column
 * through the add methods. Widgets are added in call order, so the order of calls in a subclass
 * constructor is the order on screen.
 */
#include "features/connectivity/presentation/dialogs/connectivity_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/dialog_title.h"
#include "features/connectivity/application/connectivity_service.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConnectivityDialog::ConnectivityDialog(const QString &objectName, AppIcons::Name icon, const QString &title,
                                       QWidget *parent)
    : QDialog(parent)
    , m_content(new QVBoxLayout)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumWidth(380);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *iconLabel = new QLabel(this);
    // Rendered at the widget's device pixel ratio so the 24-pixel icon stays sharp on high-density
    // screens.
    iconLabel->setPixmap(AppIcons::pixmap(icon, 24, AppThemeData::primaryColor(), devicePixelRatioF()));
    titleRow->addWidget(iconLabel);
    titleRow->addWidget(new DialogTitle(title, this), 1);

    auto *buttons = new QDialogButtonBox(this);
    // The button takes the reject role and is wired to reject, so closing gives the same result as
    // Escape.
    QPushButton *close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(close->text());
    // Not auto-default, so it does not become the default button that Enter would trigger.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_content->setSpacing(6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(titleRow);
    layout->addLayout(m_content);
    layout->addWidget(buttons);
}

void ConnectivityDialog::addHeading(const QString &text)
{
    auto *heading = new QLabel(text, this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; margin-top: 6px;"));
    m_content->addWidget(heading);
}

void ConnectivityDialog::addStateSection(const QString &heading, const QString &label,
                                         const std::optional<QDateTime> &lastAnswer,
                                         const std::optional<QString> &addressLine)
{
    addHeading(heading);
    addLine(QStringLiteral("stateLine"), QStringLiteral("État : ") + label);
    if (addressLine)
        addLine(QStringLiteral("addressLine"), *addressLine);
    // getFormattedLastHeartbeat receives nullopt when the time is unknown, and its text is shown
    // as is.
    addLine(QStringLiteral("lastAnswerLine"), QStringLiteral("Dernière réponse : ") +
                                                  ConnectivityService::getFormattedLastHeartbeat(lastAnswer));
}

QLabel *ConnectivityDialog::addLine(const QString &objectName, const QString &text)
{
    auto *line = new QLabel(text, this);
    line->setObjectName(objectName);
    line->setWordWrap(true);
    // Selectable so values such as addresses can be copied.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_content->addWidget(line);
    return line;
}

void ConnectivityDialog::addWidget(QWidget *widget)
{
    m_content->addWidget(widget);
}
