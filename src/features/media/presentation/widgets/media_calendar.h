#pragma once

#include <QCalendarWidget>
#include <QSet>

// The month beside a patient's pictures: a red dot under each day that has pictures; a click on
// a day asks the list to show that day.
class MediaCalendar final : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit MediaCalendar(QWidget *parent = nullptr);

    void setDaysWithMedia(QSet<QDate> days);
    bool hasMedia(const QDate &day) const { return m_days.contains(day); }

Q_SIGNALS:
    void daySelected(const QDate &day);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    QSet<QDate> m_days;
};
