#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;

// "Choisir le mois et l'année": jumps the calendar to a month far away without clicking through
// every month between.
class MediaCalendarMonthDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int firstYear = 2000;
    static constexpr int lastYear = 2100;

    // Preset with the month and year of `shown`.
    explicit MediaCalendarMonthDialog(const QDate &shown, QWidget *parent = nullptr);

    // The first day of the chosen month.
    QDate chosenMonth() const;
    void choose(int month, int year);

private:
    QComboBox *m_month;
    QComboBox *m_year;
};
