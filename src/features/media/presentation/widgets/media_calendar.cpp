/*
 * Builds the calendar card shown beside a patient's pictures: a header row of two arrow buttons
 * around a month title, above a MediaCalendarMonthView that draws the days. The arrows turn the
 * view's pages, the title opens MediaCalendarMonthDialog, and the view's currentPageChanged keeps
 * the title in step. Clicks and activations on a day are passed on as daySelected. Which days
 * carry a dot is held by the view, so setDaysWithMedia and hasMedia only forward to it.
 */
#include "features/media/presentation/widgets/media_calendar.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "features/media/presentation/widgets/media_calendar_month_dialog.h"
#include "features/media/presentation/widgets/media_calendar_month_view.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;

// The arrow buttons share one look; the tooltip doubles as the accessible name because the buttons
// show only an icon.
QToolButton *arrowButton(AppIcons::Name icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(AppIcons::icon(icon, AppThemeData::iconColor()));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

MediaCalendar::MediaCalendar(QWidget *parent)
    : QFrame(parent)
    , m_previous(arrowButton(AppIcons::chevronLeft, QStringLiteral("Mois précédent"), this))
    , m_title(new QToolButton(this))
    , m_next(arrowButton(AppIcons::chevronRight, QStringLiteral("Mois suivant"), this))
    , m_days(new MediaCalendarMonthView(this))
{
    setObjectName(QStringLiteral("MediaCalendar"));
    setAccessibleName(QStringLiteral("Calendrier des photos"));
    setStyleSheet(QStringLiteral("QFrame#MediaCalendar { background: white; border: 1px solid %1;"
                                 " border-radius: 12px; }")
                      .arg(AppThemeData::borderColor().name()));
    m_title->setObjectName(QStringLiteral("monthTitle"));
    m_title->setToolTip(QStringLiteral("Choisir le mois et l'année"));
    m_title->setAutoRaise(true);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(m_previous);
    header->addStretch();
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_next);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(4);
    column->addLayout(header);
    column->addWidget(m_days);

    // The view's own navigation bar is hidden, so these buttons and the month dialog are the only
    // page controls.
    connect(m_previous, &QToolButton::clicked, m_days, &QCalendarWidget::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, m_days, &QCalendarWidget::showNextMonth);
    connect(m_title, &QToolButton::clicked, this, &MediaCalendar::chooseMonth);
    connect(m_days, &QCalendarWidget::currentPageChanged, this, &MediaCalendar::updateTitle);
    // The view connected its own clicked and activated handlers in its constructor, before these,
    // so its chosen day is already updated when daySelected goes out.
    connect(m_days, &QCalendarWidget::clicked, this, &MediaCalendar::daySelected);
    connect(m_days, &QCalendarWidget::activated, this, &MediaCalendar::daySelected);
    // currentPageChanged fires only on a change, so the first title is set here by hand.
    updateTitle();
}

void MediaCalendar::setDaysWithMedia(QSet<QDate> days)
{
    m_days->setDaysWithMedia(std::move(days));
}

bool MediaCalendar::hasMedia(const QDate &day) const
{
    return m_days->hasMedia(day);
}

QDate MediaCalendar::shownMonth() const
{
    // Day 1 gives a valid date for every month, whatever its length.
    return QDate(m_days->yearShown(), m_days->monthShown(), 1);
}

void MediaCalendar::chooseMonth()
{
    // Parented to the top-level window so the dialog sits over the whole window; open() returns at
    // once, and the answer arrives through accepted.
    auto *dialog = new MediaCalendarMonthDialog(shownMonth(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose may delete the dialog; the QPointer lets the handler skip the page change
    // if the dialog is already gone.
    const QPointer<MediaCalendarMonthDialog> chosen(dialog);
    connect(dialog, &QDialog::accepted, this, [this, chosen] {
        if (chosen)
            m_days->setCurrentPage(chosen->chosenMonth().year(), chosen->chosenMonth().month());
    });
    dialog->open();
}

void MediaCalendar::updateTitle()
{
    QString title = QLocale().standaloneMonthName(m_days->monthShown(), QLocale::LongFormat);
    // Some locales, French among them, give month names in lower case; only the first letter is
    // raised.
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    m_title->setText(title + QLatin1Char(' ') + QString::number(m_days->yearShown()));
    // The name is the tooltip followed by the month and year, so a screen reader gives both what
    // the button does and what it shows.
    m_title->setAccessibleName(m_title->toolTip() + QStringLiteral(" : ") + m_title->text());
}

void MediaCalendar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Square-ish rows: seven a row of the card's inner width, the day names and six weeks.
    const int rowHeight = std::max(20, (width() - 2 * padding - 16) / 7);
    m_days->setFixedHeight(7 * rowHeight);
}
