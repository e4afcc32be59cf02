#pragma once

#include "features/media/application/i_slideshow_page_controller.h"

#include <QPointer>

class SlideshowPageView;

// The page position of one slideshow, published for the real-time changes. It outlives its
// slideshow: once the page view is gone, or its page is leaving the navigator, it is detached.
class SlideshowPageController final : public ISlideshowPageController
{
public:
    SlideshowPageController(SlideshowPageView *view, QString patientId);

    bool isAttached() const override;
    QString patientId() const override { return m_patientId; }
    int currentPage() const override;
    void animateToPage(int page) override;
    void jumpToPage(int page) override;
    void closeSlideshow() override;

private:
    QPointer<SlideshowPageView> m_view;
    QString m_patientId;
};
