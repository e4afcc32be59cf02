/*
 * Lays out a white toast as one row: the caller's leading widget, a column with the title and
 * optional sub-message, and an optional action button that runs the callback on click. The row is
 * kept in m_row so that makeDismissible can append a close button later; that button and the
 * action button then delete the toast. Colours come from the theme's primary colour and two fixed
 * colours in one style sheet.
 */
#include "core/presentation/widgets/information_toast.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor lightBlue(0x81, 0xd4, 0xfa);
const QColor surfaceText(0x1c, 0x1b, 0x1f);

QLabel *textLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

} // namespace

InformationToast::InformationToast(const QString &title, const QString &subMessage, QWidget *leading,
                                   const QString &actionLabel, std::function<void()> onActionPressed,
                                   QWidget *parent)
    : QFrame(parent)
    , m_leading(leading)
{
    setObjectName(QStringLiteral("informationToast"));
    setAccessibleName(subMessage.isEmpty() ? title : title + QLatin1Char('\n') + subMessage);
    setAttribute(Qt::WA_StyledBackground);
    const QColor primary = AppThemeData::primaryColor();
    // The args fill %1 to %9 in order: the border, the title colour, three sub-message channels at
    // 70 % alpha, the action text colour, and three primary channels for the 12 % hover and focus
    // tint. The two-string arg fills %1 and %2 at once.
    setStyleSheet(
        QStringLiteral("InformationToast { background: white; border: 2px solid %1; "
                       "border-radius: 8px; }"
                       "QLabel { background: transparent; }"
                       "QLabel#informationToastTitle { color: %2; font-weight: bold; font-size: 14px; }"
                       "QLabel#informationToastSubMessage { color: rgba(%3, %4, %5, 70%); "
                       "font-size: 12px; }"
                       "QPushButton#toastAction { color: %6; font-weight: bold; border: none; "
                       "background: transparent; padding: 4px 8px; border-radius: 4px; }"
                       "QPushButton#toastAction:hover, QPushButton#toastAction:focus { "
                       "background: rgba(%7, %8, %9, 12%); }")
            .arg(lightBlue.name(), surfaceText.name())
            .arg(surfaceText.red())
            .arg(surfaceText.green())
            .arg(surfaceText.blue())
            .arg(primary.name())
            .arg(primary.red())
            .arg(primary.green())
            .arg(primary.blue()));

    // Made without a parent; addLayout below hands it to the row.
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(textLabel(title, QStringLiteral("informationToastTitle"), this));
    if (!subMessage.isEmpty())
        lines->addWidget(textLabel(subMessage, QStringLiteral("informationToastSubMessage"), this));

    auto *row = m_row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    // The toast now owns and deletes the leading widget, wherever that widget was made.
    leading->setParent(this);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    if (!actionLabel.isEmpty()) {
        m_actionButton = new QPushButton(actionLabel, this);
        m_actionButton->setObjectName(QStringLiteral("toastAction"));
        m_actionButton->setAccessibleName(actionLabel);
        m_actionButton->setCursor(Qt::PointingHandCursor);
        m_actionButton->setFocusPolicy(Qt::StrongFocus);
        // The callback is moved into the lambda; an empty one makes the button do nothing.
        connect(m_actionButton, &QPushButton::clicked, this, [action = std::move(onActionPressed)] {
            if (action)
                action();
        });
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }
}

void InformationToast::makeDismissible()
{
    const QString label = QStringLiteral("Fermer");
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("toastClose"));
    close->setIcon(AppIcons::icon(AppIcons::close, surfaceText));
    close->setToolTip(label);
    close->setAccessibleName(label);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::StrongFocus);
    m_row->addWidget(close, 0, Qt::AlignTop);
    // deleteLater removes the toast on a later event-loop pass, after the click has been handled.
    connect(close, &QToolButton::clicked, this, &QObject::deleteLater);
    if (m_actionButton)
        connect(m_actionButton, &QPushButton::clicked, this, &QObject::deleteLater);
}
