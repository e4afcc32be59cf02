/*
 * A popup frame holding a slider from 1 to 40 and a label that echoes its value. Moving the slider
 * emits widthChanged, while setWidth moves it without a signal. popUp sizes the frame and places
 * it just under its anchor.
 */
#include "core/image_editor/image_line_width_sheet.h"

#include "core/image_editor/image_editor_style.h"
#include "core/image_editor/image_editor_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

ImageLineWidthSheet::ImageLineWidthSheet(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_value(new QLabel(this))
{
    setObjectName(QStringLiteral("imageEditorSheet"));
    setAccessibleName(ImageEditorTexts::lineWidth);
    setStyleSheet(ImageEditorStyle::dialogStyleSheet());
    setPalette(ImageEditorStyle::palette());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto *title = new QLabel(ImageEditorTexts::strokeWidth, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *row = new QHBoxLayout;
    m_slider->setRange(minimumWidth, maximumWidth);
    m_slider->setAccessibleName(ImageEditorTexts::strokeWidth);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setMinimumWidth(220);
    m_value->setMinimumWidth(28);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_slider);
    row->addWidget(m_value);
    column->addWidget(title);
    column->addLayout(row);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_value->setText(QString::number(value));
        Q_EMIT widthChanged(value);
    });
}

void ImageLineWidthSheet::setWidth(double width)
{
    // Blocking signals keeps a width set from code from coming back as widthChanged; the label is
    // then set by hand, because the slot that updates it is blocked too.
    const QSignalBlocker quiet(m_slider);
    // Rounded to the slider's whole steps and held to its range: 6.4 becomes 6, and 55 becomes 40.
    m_slider->setValue(int(std::lround(width)));
    m_value->setText(QString::number(m_slider->value()));
}

double ImageLineWidthSheet::width() const
{
    return m_slider->value();
}

void ImageLineWidthSheet::popUp(QWidget *anchor)
{
    // Sized first, so the frame appears at its laid-out size.
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    move(below);
    show();
    m_slider->setFocus(Qt::PopupFocusReason);
}
