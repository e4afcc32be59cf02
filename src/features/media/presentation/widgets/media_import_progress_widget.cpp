/*
 * Builds the progress body of an import dialog and redraws it from a State. setState stores the
 * state, then sets the page, the count and percentage texts, the bar value and the file line from
 * it; countText and percentText read the stored state, so it must be stored first. Two pages share
 * one stack: the determinate page (counts, bar, file line) at index 0 and the preparing page
 * (endless bar and text) at index 1, and isDeterminate picks between them. The constructor ends
 * with an empty state, so a new widget opens on the preparing page.
 */
#include "features/media/presentation/widgets/media_import_progress_widget.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/elided_line_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The 32 px icon sits centred in the 64 px disc, leaving a 16 px ring of tint around it.
constexpr int iconSide = 32;
constexpr int circleSide = 64;
// Steps of the determinate bar: a progress of 0.5 gives 500, so the bar moves in tenths of a
// percent rather than whole percents.
constexpr int barResolution = 1000;

// A radius of half the side (32 of 64) turns the square label into a circle; the tint is the
// primary colour at alpha 30 of 255.
QLabel *newIconCircle(QWidget *parent)
{
    auto *circle = new QLabel(parent);
    circle->setObjectName(QStringLiteral("importIcon"));
    circle->setFixedSize(circleSide, circleSide);
    circle->setAlignment(Qt::AlignCenter);
    QColor tint = AppThemeData::primaryColor();
    tint.setAlpha(30);
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(tint.name(QColor::HexArgb))
                              .arg(circleSide / 2));
    circle->setPixmap(AppIcons::pixmap(AppIcons::uploadFile, iconSide, AppThemeData::primaryColor(),
                                       parent->devicePixelRatioF()));
    return circle;
}

// The bar text is hidden because the percentage has its own label.
QProgressBar *newBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setFixedHeight(8);
    bar->setTextVisible(false);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(AppThemeData::progressTrackColor().name(), AppThemeData::primaryColor().name()));
    return bar;
}

// Plain text, so a file name that holds markup is shown literally; the Label parameter lets the
// file name use ElidedLineLabel with the same setup.
template <typename Label = QLabel> Label *newText(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new Label(parent);
    label->setText(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// m_fileName is created inside m_fileRow, so hiding the row in setState hides the name and its
// icon together.
MediaImportProgressWidget::MediaImportProgressWidget(const QString &title, const QString &preparingText,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_count(newText({}, this, QStringLiteral("importCount")))
    , m_percent(newText({}, this, QStringLiteral("importPercent")))
    , m_bar(newBar(this))
    , m_fileRow(new QWidget(this))
    , m_fileName(newText<ElidedLineLabel>({}, m_fileRow, QStringLiteral("importFileName")))
{
    setObjectName(QStringLiteral("MediaImportProgressWidget"));
    auto *titleLabel = newText(title, this, QStringLiteral("importTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));

    auto *determinate = new QWidget(m_pages);
    auto *counts = new QHBoxLayout;
    counts->addWidget(m_count);
    counts->addStretch(1);
    counts->addWidget(m_percent);
    // setState scales the progress into this 0 to barResolution range.
    m_bar->setRange(0, barResolution);
    auto *fileLine = new QHBoxLayout(m_fileRow);
    fileLine->setContentsMargins(0, 0, 0, 0);
    auto *fileIcon = new QLabel(m_fileRow);
    fileIcon->setPixmap(
        AppIcons::pixmap(AppIcons::description, 16, AppThemeData::hintTextColor(), devicePixelRatioF()));
    m_fileName->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));
    // As wide as the name while the line has room, so that it stays centred with its icon.
    m_fileName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Stretches on both sides keep the icon and name together in the middle of the line.
    fileLine->addStretch(1);
    fileLine->addWidget(fileIcon);
    fileLine->addWidget(m_fileName, 0);
    fileLine->addStretch(1);
    auto *determinateColumn = new QVBoxLayout(determinate);
    determinateColumn->setContentsMargins(0, 0, 0, 0);
    determinateColumn->addLayout(counts);
    determinateColumn->addWidget(m_bar);
    determinateColumn->addWidget(m_fileRow);

    auto *preparing = new QWidget(m_pages);
    auto *preparingBar = newBar(preparing);
    preparingBar->setRange(0, 0); // runs without an end while nothing is counted
    auto *preparingLabel = newText(preparingText, preparing, QStringLiteral("importPreparing"));
    preparingLabel->setAlignment(Qt::AlignCenter);
    auto *preparingColumn = new QVBoxLayout(preparing);
    preparingColumn->setContentsMargins(0, 0, 0, 0);
    preparingColumn->addWidget(preparingBar);
    preparingColumn->addWidget(preparingLabel);

    // The order fixes the indexes setState uses: 0 for determinate, 1 for preparing.
    m_pages->addWidget(determinate);
    m_pages->addWidget(preparing);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addWidget(newIconCircle(this), 0, Qt::AlignHCenter);
    column->addWidget(titleLabel);
    column->addWidget(m_pages);
    // An empty state has no total, so the preparing page shows and the file row is hidden.
    setState({});
}

bool MediaImportProgressWidget::isDeterminate() const
{
    // A total of 0, as before anything is counted, stays on the preparing page; current is not
    // needed, and countText shows 0 for it when missing.
    return m_state.total && *m_state.total >= 1 && m_state.progress;
}

QString MediaImportProgressWidget::countText() const
{
    if (!isDeterminate())
        return {};
    // current 2 and total 4 give "2 / 4"; a missing current gives "0 / 4".
    return QStringLiteral("%1 / %2").arg(m_state.current.value_or(0)).arg(*m_state.total);
}

QString MediaImportProgressWidget::percentText() const
{
    if (!isDeterminate())
        return {};
    // A progress of 0.456 gives 45.6, rounded to "46%".
    return QString::number(std::lround(*m_state.progress * 100)) + QLatin1Char('%');
}

void MediaImportProgressWidget::setState(const State &state)
{
    m_state = state;
    m_pages->setCurrentIndex(isDeterminate() ? 0 : 1);
    m_count->setText(countText());
    m_percent->setText(percentText());
    // Clamped into 0..1 before scaling, so 0.7234 gives 723 of 1000 and 1.2 fills the bar at 1000;
    // the preparing page resets the value to 0.
    m_bar->setValue(isDeterminate() ? int(std::lround(std::clamp(*state.progress, 0.0, 1.0) * barResolution))
                                    : 0);
    // An empty name hides the whole line, icon included.
    m_fileRow->setVisible(!state.fileName.isEmpty());
    m_fileName->setText(state.fileName);
}
