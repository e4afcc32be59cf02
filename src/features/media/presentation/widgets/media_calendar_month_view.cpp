/*
 * Draws the pictures' calendar grid by hand. The constructor fixes the date range, Monday as the
 * first day, and the weekday and header formats, and hides Qt's navigation bar and grid lines.
 * paintCell then paints each cell from the date, the day last clicked or activated (m_chosen) and
 * the set of days with pictures (m_days). When either of those two changes, updateCells repaints
 * the cells.
 */
#include "features/media/presentation/widgets/media_calendar_month_view.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QPainter>
#include <QTextCharFormat>

MediaCalendarMonthView::MediaCalendarMonthView(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("MediaCalendarMonthView"));
    setAccessibleName(QStringLiteral("Jours du mois"));
    setMinimumDate(QDate(2000, 1, 1));
    setMaximumDate(QDate(2100, 12, 31));
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(false);
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Uses the application's default locale for the day names.
    setLocale(QLocale());
    QTextCharFormat weekday;
    weekday.setForeground(QColor(Qt::black));
    QTextCharFormat weekend;
    weekend.setForeground(AppThemeData::mutedColor());
    // Saturday and Sunday get the muted colour; the other five days are black.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), day >= Qt::Saturday ? weekend : weekday);
    QTextCharFormat heading;
    heading.setBackground(Qt::white);
    setHeaderTextFormat(heading);
    // Qt keeps its own selection as well, but paintCell ignores it and veils only m_chosen, so a
    // day counts as chosen only once the user picks it.
    const auto choose = [this](const QDate &day) {
        m_chosen = day;
        updateCells();
    };
    connect(this, &QCalendarWidget::clicked, this, choose);
    connect(this, &QCalendarWidget::activated, this, choose);
}

void MediaCalendarMonthView::setDaysWithMedia(QSet<QDate> days)
{
    m_days = std::move(days);
    updateCells();
}

void MediaCalendarMonthView::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Each cell starts from plain white, so none of Qt's own cell look shows through.
    painter->fillRect(rect, Qt::white);
    const bool today = date == QDate::currentDate();
    const bool selected = date == m_chosen;
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    if (selected) {
        QColor veil = AppThemeData::primaryColor();
        veil.setAlphaF(0.2f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(veil);
        painter->drawRoundedRect(rect.adjusted(2, 2, -2, -2), 8, 8);
    }
    QFont font = painter->font();
    font.setBold(today || selected);
    painter->setFont(font);
    // Today's accent colour wins over the grey of other months, so today stays marked even when it
    // falls in a neighbouring month's rows.
    painter->setPen(today ? AppThemeData::primaryColor()
                          : (otherMonth ? AppThemeData::faintTextColor() : QColor(Qt::black)));
    // The number is pinned 3 px from the top, leaving the bottom of the cell for the dot.
    painter->drawText(rect.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                      QString::number(date.day()));
    if (m_days.contains(date)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppThemeData::calendarDotColor());
        // A 6 px dot, centred horizontally, with its top 8 px above the cell's bottom edge.
        painter->drawEllipse(QRect(rect.center().x() - 3, rect.bottom() - 8, 6, 6));
    }
    // save/restore keeps this cell's pen, brush and font from carrying over to the next cell.
    painter->restore();
}
