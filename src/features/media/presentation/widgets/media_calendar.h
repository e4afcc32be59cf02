#pragma once

#include <QDate>
#include <QFrame>
#include <QSet>

class MediaCalendarMonthView;
class QToolButton;

// The month beside a patient's pictures, in a card: arrows to the previous and next month, the
// month's title (a click on it chooses any month and year), and the days, a red dot under each
// day that has pictures. A click on a day asks the list to show that day.
class MediaCalendar final : public QFrame
{
    Q_OBJECT
public:
    explicit MediaCalendar(QWidget *parent = nullptr);

    void setDaysWithMedia(QSet<QDate> days);
    bool hasMedia(const QDate &day) const;

    MediaCalendarMonthView *monthView() const { return m_days; }
    QToolButton *monthTitle() const { return m_title; }
    // The first day of the month on show.
    QDate shownMonth() const;
    // Opens "Choisir le mois et l'année"; its "OK" shows the chosen month, the chosen day stays.
    void chooseMonth();

Q_SIGNALS:
    void daySelected(const QDate &day);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTitle();

    QToolButton *m_previous;
    QToolButton *m_title;
    QToolButton *m_next;
    MediaCalendarMonthView *m_days;
};
