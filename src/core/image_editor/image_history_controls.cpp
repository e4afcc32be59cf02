/*
 * Wires one QUndoStack to one screen: keyboard shortcuts scoped to that screen, and two icon
 * buttons that follow whether the stack can undo or redo. addButtons calls bindKeys itself, so a
 * screen uses one call or the other.
 */
#include "core/image_editor/image_history_controls.h"

#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_tool_button.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QUndoStack>

void ImageHistoryControls::bindKeys(QUndoStack *history, QWidget *screen)
{
    auto *undo = new QShortcut(QKeySequence::Undo, screen, history, &QUndoStack::undo);
    // Scoped to the screen and its children, so screens stacked in one window each drive only
    // their own history while the focus is inside them.
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    auto *redo = new QShortcut(QKeySequence::Redo, screen, history, &QUndoStack::redo);
    redo->setContext(Qt::WidgetWithChildrenShortcut);
}

void ImageHistoryControls::addButtons(QUndoStack *history, QWidget *screen, QHBoxLayout *row)
{
    bindKeys(history, screen);
    auto *undo = new ImageEditorToolButton(AppIcons::undo, ImageEditorTexts::undo, Qt::ToolButtonIconOnly);
    auto *redo = new ImageEditorToolButton(AppIcons::redo, ImageEditorTexts::redo, Qt::ToolButtonIconOnly);
    // Start from the stack's present state; the signals below report only later changes.
    undo->setEnabled(history->canUndo());
    redo->setEnabled(history->canRedo());
    QObject::connect(history, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    QObject::connect(history, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    QObject::connect(undo, &QToolButton::clicked, history, &QUndoStack::undo);
    QObject::connect(redo, &QToolButton::clicked, history, &QUndoStack::redo);
    row->addWidget(undo);
    row->addWidget(redo);
}
