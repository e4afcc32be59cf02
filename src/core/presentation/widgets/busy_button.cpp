/*
 * Turns a push button into one that can show a busy ring: the ring sits hidden and centred in a
 * zero-margin layout on the button, and setBusy swaps the text for it and disables clicks.
 */
#include "core/presentation/widgets/busy_button.h"

#include "core/presentation/widgets/progress_ring.h"

#include <QHBoxLayout>

BusyButton::BusyButton(const QString &label, QColor ringColor, QWidget *parent, int ringSide)
    : QPushButton(label, parent)
    , m_label(label)
    , m_ring(new ProgressRing(ringSide, std::move(ringColor), this))
{
    setAccessibleName(label);
    auto *inner = new QHBoxLayout(this);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    // Keep the width of the label so the row does not jump.
    setMinimumWidth(busy ? width() : 0);
    // Brings back the label given at construction.
    setText(busy ? QString() : m_label);
    m_ring->setVisible(busy);
    setEnabled(!busy);
}
