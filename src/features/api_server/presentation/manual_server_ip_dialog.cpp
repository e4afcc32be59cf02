/*
 * Asks for a server address and passes the typed text, unchanged, to the Check callable given at
 * construction. submit starts runCheck, which sets m_checking, shows the ring, awaits the check
 * and then accepts the dialog. refresh derives every widget's enabled and visible state from
 * m_checking and the field text. reject is blocked while a check runs, so the dialog cannot be
 * dismissed mid-check.
 */
#include "features/api_server/presentation/manual_server_ip_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/dialog_title.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ManualServerIpDialog::ManualServerIpDialog(Check check, QWidget *parent)
    : QDialog(parent)
    , m_check(std::move(check))
    , m_field(new QLineEdit(this))
    , m_verify(new QPushButton(QStringLiteral("Vérifier"), this))
    , m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
    , m_ring(new ProgressRing(16, AppThemeData::primaryColor(), this))
{
    const QString title = QStringLiteral("Saisir l'adresse IP");
    setObjectName(QStringLiteral("manualServerIpDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMinimumWidth(360);

    auto *heading = new DialogTitle(title, this);

    auto *label = new QLabel(QStringLiteral("Adresse IP du serveur"), this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("serverIpField"));
    m_field->setAccessibleName(label->text());
    m_field->setPlaceholderText(QStringLiteral("Adresse IP du serveur"));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(m_cancel->text());
    // Auto-default is off on both buttons, so Return in the field reaches submit only through
    // returnPressed and never also clicks a default button.
    m_cancel->setAutoDefault(false);
    m_verify->setObjectName(QStringLiteral("verifyButton"));
    m_verify->setAccessibleName(m_verify->text());
    m_verify->setAutoDefault(false);
    m_ring->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ring);
    buttons->addWidget(m_verify);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(heading);
    column->addWidget(label);
    column->addWidget(m_field);
    column->addSpacing(8);
    column->addLayout(buttons);

    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_field, &QLineEdit::returnPressed, this, &ManualServerIpDialog::submit);
    connect(m_verify, &QPushButton::clicked, this, &ManualServerIpDialog::submit);
    connect(m_cancel, &QPushButton::clicked, this, &ManualServerIpDialog::reject);
    setTabOrder(m_field, m_cancel);
    setTabOrder(m_cancel, m_verify);
    m_field->setFocus();
    refresh();
}

void ManualServerIpDialog::submit()
{
    // While a check runs, or when the field is empty, submit does nothing; this also covers Return
    // pressed during a check.
    if (m_checking || m_field->text().isEmpty())
        return;
    runCheck(m_field->text());
}

void ManualServerIpDialog::reject()
{
    // Escape and closing the window also go through reject, so every way of closing waits for the
    // check.
    if (!m_checking)
        QDialog::reject();
}

QCoro::Task<> ManualServerIpDialog::runCheck(QString address)
{
    QPointer<ManualServerIpDialog> self(this);
    m_checking = true;
    refresh();
    // The callable is copied into the coroutine frame, so it stays valid across the await even if
    // the dialog is destroyed.
    const Check check = m_check;
    co_await check(address);
    // A null QPointer means the dialog was destroyed while the check ran, so no member may be
    // touched.
    if (!self)
        co_return;
    m_checking = false;
    refresh();
    // The dialog is accepted whatever the check did; showing any error is left to the check
    // itself.
    accept();
}

void ManualServerIpDialog::refresh()
{
    m_verify->setEnabled(!m_checking && !m_field->text().isEmpty());
    m_field->setEnabled(!m_checking);
    m_cancel->setEnabled(!m_checking);
    m_ring->setVisible(m_checking);
}
