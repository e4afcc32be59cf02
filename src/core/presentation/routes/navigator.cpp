#include "core/presentation/routes/navigator.h"

#include "core/presentation/routes/app_page_route.h"

#include <QStackedLayout>

namespace {
QPointer<Navigator> rootNavigator;
}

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
    const QList<QPointer<QWidget>> previous = m_pages;
    m_pages.clear();
    push(page);
    for (const QPointer<QWidget> &old : previous) {
        if (old) {
            m_layout->removeWidget(old);
            old->deleteLater();
        }
    }
}

void Navigator::pop()
{
    if (m_pages.size() < 2)
        return;
    const QPointer<QWidget> leaving = m_pages.takeLast();
    AppPageRoute::fadeOut(leaving, [this, leaving] {
        if (leaving) {
            m_layout->removeWidget(leaving);
            leaving->deleteLater();
        }
    });
    // The page below shows at once under the fading one: raise the leaving page until it is gone.
    if (QWidget *below = currentPage()) {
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

Navigator *Navigator::root()
{
    return rootNavigator.data();
}

void Navigator::setRoot(Navigator *navigator)
{
    rootNavigator = navigator;
}
