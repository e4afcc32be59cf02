/*
 * Lets outside code move or close one slideshow through its view. The view is held in a QPointer,
 * and every action first checks isAttached, so nothing happens once the view is destroyed or its
 * page is leaving.
 */
#include "features/media/presentation/controllers/slideshow_page_controller.h"

#include "core/presentation/routes/navigator.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/widgets/slideshow_page_view.h"

SlideshowPageController::SlideshowPageController(SlideshowPageView *view, QString patientId)
    : m_view(view)
    , m_patientId(std::move(patientId))
{}

bool SlideshowPageController::isAttached() const
{
    return m_view && !Navigator::isOnLeavingPage(m_view);
}

int SlideshowPageController::currentPage() const
{
    // Page 0 is reported once the view is gone.
    return m_view ? m_view->currentPage() : 0;
}

void SlideshowPageController::animateToPage(int page)
{
    if (isAttached())
        m_view->animateToPage(page);
}

void SlideshowPageController::jumpToPage(int page)
{
    if (isAttached())
        m_view->jumpToPage(page);
}

void SlideshowPageController::closeSlideshow()
{
    if (isAttached())
        SlideshowPage::closeHolding(m_view);
}
