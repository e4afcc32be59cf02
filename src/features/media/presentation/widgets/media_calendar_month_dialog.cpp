/*
 * Shows a modal choice of month and year as two combo boxes, placed between a title and the
 * Annuler/OK buttons. Each item carries its month or year number as data. choose() moves both
 * boxes to the nearest valid entry, and chosenMonth() rebuilds a date from those numbers, which
 * the caller reads after accepted.
 */
#include "features/media/presentation/widgets/media_calendar_month_dialog.h"

#include "core/presentation/widgets/dialog_title.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString title = QStringLiteral("Choisir le mois et l'année");
} // namespace

MediaCalendarMonthDialog::MediaCalendarMonthDialog(const QDate &shown, QWidget *parent)
    : QDialog(parent)
    , m_month(new QComboBox(this))
    , m_year(new QComboBox(this))
{
    setObjectName(QStringLiteral("mediaCalendarMonthDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);

    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(locale.standaloneMonthName(month, QLocale::LongFormat), month);
    // This year range matches the minimum and maximum dates that MediaCalendarMonthView sets.
    for (int year = firstYear; year <= lastYear; ++year)
        m_year->addItem(QString::number(year), year);
    m_month->setAccessibleName(QStringLiteral("Mois"));
    m_year->setAccessibleName(QStringLiteral("Année"));
    // Both boxes are filled by this point, so every clamped index is valid.
    choose(shown.month(), shown.year());

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel->setAccessibleName(QStringLiteral("Annuler"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    // The buttons' roles are wired to accept and reject; OK, as the default button, also answers
    // Enter.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *heading = new DialogTitle(title, this);

    auto *row = new QHBoxLayout;
    row->addWidget(m_month, 1);
    row->addWidget(m_year);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addLayout(row);
    column->addWidget(buttons);
    // Focus takes effect when the dialog is shown, so the keyboard starts on the month.
    m_month->setFocus();
}

void MediaCalendarMonthDialog::choose(int month, int year)
{
    // Out-of-range input is clamped, not refused: month 13 selects December, year 1995 selects
    // 2000 at index 0, and year 2150 selects 2100 at index 100.
    m_month->setCurrentIndex(std::clamp(month, 1, 12) - 1);
    m_year->setCurrentIndex(std::clamp(year, firstYear, lastYear) - firstYear);
}

QDate MediaCalendarMonthDialog::chosenMonth() const
{
    return QDate(m_year->currentData().toInt(), m_month->currentData().toInt(), 1);
}
