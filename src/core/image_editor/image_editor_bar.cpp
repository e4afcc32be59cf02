/*
 * Builds the editor's fixed-height bar with a padded horizontal row for its controls, and stacks a
 * screen's parts in a column.
 */
#include "core/image_editor/image_editor_bar.h"

#include "core/image_editor/image_editor_style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ImageEditorBar::ImageEditorBar(QWidget *parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("imageEditorBar"));
    setFixedHeight(ImageEditorStyle::barHeight);
    m_row->setContentsMargins(8, 2, 8, 2);
    m_row->setSpacing(4);
}

// The column has no margins or spacing, so the bars touch the screen's edges and the body; only
// the body gets the stretch, so the bars keep their height.
void ImageEditorBar::layOutScreen(QWidget *screen, QWidget *appBar, QWidget *body, QWidget *bottomBar)
{
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar);
    column->addWidget(body, 1);
    column->addWidget(bottomBar);
}
