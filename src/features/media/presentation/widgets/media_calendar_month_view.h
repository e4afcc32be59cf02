#pragma once

#include <QCalendarWidget>
#include <QSet>

// The day grid of the pictures' calendar: every cell drawn by one rule (today in the accent
// colour, the chosen day on a light veil, other months greyed, a red dot under days that have
// pictures).
class MediaCalendarMonthView final : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit MediaCalendarMonthView(QWidget *parent = nullptr);

    void setDaysWithMedia(QSet<QDate> days);
    bool hasMedia(const QDate &day) const { return m_days.contains(day); }
    // The day the user chose; none until a day is clicked (Qt's own selection starts on today).
    const QDate &chosenDay() const { return m_chosen; }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    QSet<QDate> m_days;
    QDate m_chosen;
};
