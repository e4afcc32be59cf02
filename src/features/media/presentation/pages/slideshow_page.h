#pragma once

#include "core/presentation/routes/i_navigator_page.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QWidget>

#include <memory>

class SlideshowAppBar;
class SlideshowSectionState;
class StateScope;

// One patient's pictures one at a time, on black: the bar (except in full screen) above the
// slideshow. It takes the keyboard when it opens: Left and Right move within the ends, + and −
// zoom, F11 switches full screen, Escape leaves full screen or else the slideshow. In full screen
// the window fills the screen too.
class SlideshowPage final : public QWidget, public INavigatorPage
{
    Q_OBJECT
public:
    SlideshowPage(PatientEntity patient, int initialIndex, QWidget *parent = nullptr);
    ~SlideshowPage() override;

    SlideshowAppBar *appBar() const { return m_appBar; }
    SlideshowSectionState *section() const { return m_section; }

    // Leaving: the window leaves full screen (the mode is kept for the next slideshow).
    void leave() override;

    // Closes the slideshow page that holds `widget` when it is the navigator's top page.
    static void closeHolding(QWidget *widget);

private:
    void step(int step);
    void zoomBy(qreal factor);
    void escape();
    void showFullscreen();

    StateScope &m_scope;
    std::shared_ptr<SlideshowCurrentIndexHolder> m_index;
    std::shared_ptr<SlideshowFullscreenHolder> m_fullscreen;
    SlideshowAppBar *m_appBar;
    SlideshowSectionState *m_section;
    Qt::WindowStates m_windowBefore; // how the window was before this slideshow filled the screen
    bool m_fillsScreen = false;
    bool m_left = false;
};
