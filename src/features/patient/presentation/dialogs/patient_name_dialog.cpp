/*
 * Shows a patient's name in a modal dialog sized to its parent window. The bold font shrinks from
 * 48 px when the name is wider than the dialog allows. fitName runs at construction and after
 * every resize, so the size follows the dialog's width.
 */
#include "features/patient/presentation/dialogs/patient_name_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int largestPixelSize = 48;
constexpr int margin = 16;
} // namespace

PatientNameDialog::PatientNameDialog(const QString &name, QWidget *parent)
    : QDialog(parent)
    , m_name(name)
    , m_label(new QLabel(name, this))
{
    setObjectName(QStringLiteral("patientNameDialog"));
    setWindowTitle(name);
    setModal(true);
    m_label->setObjectName(QStringLiteral("patientName"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAccessibleName(name);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setDefault(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(m_label, 1);
    column->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the parent window less one margin on each side, so a 1280 by 800 window gives a 1248
    // by 768 dialog.
    if (parent && parent->window())
        resize(parent->window()->size() - QSize(2 * margin, 2 * margin));
    fitName();
}

void PatientNameDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitName();
}

void PatientNameDialog::fitName()
{
    QFont font = m_label->font();
    font.setBold(true);
    font.setPixelSize(largestPixelSize);
    // Four margins, 64 px, come off the width. The max with 1 keeps available positive, so the
    // scaled size below never turns negative.
    const int available = std::max(1, width() - 4 * margin);
    const int needed = QFontMetrics(font).horizontalAdvance(m_name);
    if (needed > available)
        font.setPixelSize(std::max(11, int(largestPixelSize * double(available) / needed)));
    m_label->setFont(font);
}
