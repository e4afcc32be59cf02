#include "core/image_editor/image_editor_tool_strip.h"

#include <QAbstractButton>
#include <QHBoxLayout>

ImageEditorToolStrip::ImageEditorToolStrip(int maximumRowWidth, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("imageEditorToolStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The buttons take the keyboard, not the strip: it scrolls to the one that has it.
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    if (maximumRowWidth > 0)
        setMaximumWidth(maximumRowWidth);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("imageEditorToolRow"));
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
    m_row->addStretch();
    m_row->addStretch();
    setWidget(row);
}

void ImageEditorToolStrip::addButton(QAbstractButton *button)
{
    // Between the two stretches, so that the buttons stay centred.
    m_row->insertWidget(m_row->count() - 1, button);
}

QSize ImageEditorToolStrip::sizeHint() const
{
    const QSize row = widget()->sizeHint();
    return {std::min(row.width(), maximumWidth()), row.height()};
}
