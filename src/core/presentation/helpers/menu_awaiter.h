#pragma once

#include <QCoroTask>
#include <QPoint>

class QAction;
class QMenu;

// Opens a pop-up menu and waits for the choice without a nested event loop. A nested loop would
// run the deferred deletion of a page that leaves meanwhile (a fading page, a navigation from the
// background) with the menu still on the stack.
class MenuAwaiter
{
public:
    // The chosen action, or null when the menu closed without a choice or went with its parent.
    // The menu is deleted once answered: build it on the heap, with the widget it belongs to as
    // parent, and compare the answer with its actions before the next wait.
    static QCoro::Task<QAction *> choose(QMenu *menu, QPoint globalPosition);
};
