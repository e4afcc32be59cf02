#pragma once

class QHBoxLayout;
class QUndoStack;
class QWidget;

// What walks a screen's history: Ctrl+Z and Ctrl+Shift+Z, and the "Annuler" and "Refaire"
// buttons of its app bar.
class ImageHistoryControls
{
public:
    ImageHistoryControls() = delete;

    // The keys undo and redo while the keyboard is anywhere within `screen`.
    static void bindKeys(QUndoStack *history, QWidget *screen);
    // The keys, and the two buttons at the end of `row`, dimmed when there is nothing to undo or
    // to redo.
    static void addButtons(QUndoStack *history, QWidget *screen, QHBoxLayout *row);
};
