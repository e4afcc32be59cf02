/*
 * Keeps the pages in a QStackedLayout, plus a list of guarded pointers that alone decides which
 * pages belong to the navigator. push adds a page and fades it in. pop takes the top page off the
 * list at once, runs its leaving steps and shields it from input. It then keeps that page raised
 * over the page below until its fade ends and it is deleted. replaceAll runs every old page's
 * leaving steps top first, pushes the new page, then deletes the old ones without a fade. A widget
 * is on a leaving page when its page is still a child of a navigator but no longer in that
 * navigator's list.
 */
#include "core/presentation/routes/navigator.h"

#include "core/presentation/routes/app_page_route.h"
#include "core/presentation/routes/i_navigator_page.h"

#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QStackedLayout>

#include <algorithm>

namespace {

// Guarded, so root() returns null once the registered navigator is destroyed.
QPointer<Navigator> rootNavigator;

// Lies over a page that fades out: the page still shows but takes no click, wheel or drop (its
// widgets would act on a page that is going, and a second click on "Retour" would pop again).
class InputShield final : public QWidget
{
public:
    explicit InputShield(QWidget *page)
        : QWidget(page)
    {
        setObjectName(QStringLiteral("leavingPageShield"));
        setAcceptDrops(true);
        setGeometry(page->rect());
        // Above the page's other children, so the pointer events over the page reach the shield
        // first.
        raise();
        show();
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Accepting and returning true consumes the event here. Event types not listed, such
            // as key presses, are handled normally.
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

// The page's own leaving steps, then its menus and dialogs closed: they must not act on it later.
void leave(QWidget *page)
{
    if (!page)
        return;
    // The page's own leave() may delete it, so every later step first checks this guard.
    const QPointer<QWidget> held(page);
    if (auto *steps = dynamic_cast<INavigatorPage *>(page))
        steps->leave();
    if (!held)
        return;
    // Only visible dialogs are rejected, so a hidden dialog does not emit rejected().
    for (QMenu *menu : page->findChildren<QMenu *>())
        menu->close();
    for (QDialog *dialog : page->findChildren<QDialog *>())
        if (dialog->isVisible())
            dialog->reject();
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
{
    setAccessibleName(QStringLiteral("Navigation"));
}

void Navigator::push(QWidget *page)
{
    m_pages.append(page);
    m_layout->addWidget(page);
    show(page);
}

void Navigator::replaceAll(QWidget *page)
{
    // The list is copied and cleared before any leaving step runs, so during those steps the old
    // pages already fail contains() and count as leaving.
    const QList<QPointer<QWidget>> previous = m_pages;
    m_pages.clear();
    // Reverse iteration runs the top page's steps first, down to the first page.
    for (auto old = previous.crbegin(); old != previous.crend(); ++old)
        leave(*old);
    // The new page becomes current before the old pages are removed, so removing them does not
    // change which page shows.
    push(page);
    for (const QPointer<QWidget> &old : previous) {
        if (old) {
            m_layout->removeWidget(old);
            old->deleteLater();
        }
    }
}

void Navigator::popToFirst()
{
    // Each pop starts its own fade. With pages A, B, C, this pops C and then B, and both fade at
    // once over A.
    while (m_pages.size() > 1)
        pop();
}

void Navigator::pop()
{
    // The first page is never popped; with one page or none, nothing happens.
    if (m_pages.size() < 2)
        return;
    const QPointer<QWidget> leaving = m_pages.takeLast();
    leave(leaving);
    // The shield is a child of the page and is deleted along with it.
    if (leaving)
        new InputShield(leaving);
    // The callback checks the guarded pointer, so a page deleted during its fade is not removed or
    // deleted a second time.
    AppPageRoute::fadeOut(leaving, [this, leaving] {
        if (leaving) {
            m_layout->removeWidget(leaving);
            leaving->deleteLater();
        }
    });
    // The page below shows at once under the fading one: raise the leaving page until it is gone.
    if (QWidget *below = currentPage()) {
        // Making the page below current hides the leaving page in the stacked layout, so the
        // leaving page is shown and raised again to keep fading on top.
        m_layout->setCurrentWidget(below);
        if (leaving) {
            leaving->show();
            leaving->raise();
        }
        below->setFocus();
        Q_EMIT currentPageChanged(below);
    }
}

QWidget *Navigator::currentPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.constLast().data();
}

void Navigator::show(QWidget *page)
{
    m_layout->setCurrentWidget(page);
    AppPageRoute::fadeIn(page);
    page->setFocus();
    Q_EMIT currentPageChanged(page);
}

bool Navigator::contains(const QWidget *page) const
{
    return page && std::any_of(m_pages.cbegin(), m_pages.cend(),
                               [page](const QPointer<QWidget> &held) { return held.data() == page; });
}

bool Navigator::isOnLeavingPage(const QWidget *widget)
{
    // Walks up from the widget to the first ancestor whose parent is a Navigator; that ancestor is
    // the page. Example: a button on a popped page reaches the page, the navigator no longer lists
    // it, and the result is true. A widget under no navigator gives false.
    for (const QWidget *page = widget; page; page = page->parentWidget()) {
        if (const auto *navigator = qobject_cast<const Navigator *>(page->parentWidget()))
            return !navigator->contains(page);
    }
    return false;
}

Navigator *Navigator::root()
{
    return rootNavigator.data();
}

void Navigator::setRoot(Navigator *navigator)
{
    rootNavigator = navigator;
}
