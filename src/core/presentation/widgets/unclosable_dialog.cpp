/*
 * Ignores every reject and close request until finish() sets its flag; after that, accept and any
 * later reject or close go through QDialog as usual.
 */
#include "core/presentation/widgets/unclosable_dialog.h"

#include <QCloseEvent>

UnclosableDialog::UnclosableDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
}

void UnclosableDialog::finish()
{
    m_finishing = true;
    accept();
}

void UnclosableDialog::reject()
{
    if (m_finishing)
        QDialog::reject();
}

void UnclosableDialog::closeEvent(QCloseEvent *event)
{
    if (m_finishing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
