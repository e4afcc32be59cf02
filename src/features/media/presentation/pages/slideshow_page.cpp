/*
 * Stacks the slideshow bar above the slideshow section on black, and binds keys scoped to the page
 * to stepping, zooming, full screen and leaving. The current index and the full-screen flag are
 * holders read from the shared StateScope, so they outlive the page. showFullscreen keeps the
 * window in step with the flag, and leave or the destructor give the window back its earlier
 * state.
 */
#include "features/media/presentation/pages/slideshow_page.h"

#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/media/presentation/widgets/slideshow_app_bar.h"
#include "features/media/presentation/widgets/slideshow_section_data.h"
#include "features/media/presentation/widgets/slideshow_section_state.h"

#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Plus zooms by 1.25 and minus by 1 / 1.25 = 0.8, so one of each returns to the same zoom.
constexpr qreal keyZoomFactor = 1.25;

} // namespace

SlideshowPage::SlideshowPage(PatientEntity patient, int initialIndex, QWidget *parent)
    : QWidget(parent)
    , m_scope(*sl().get<StateScope>())
    , m_index(m_scope.read(slideshowCurrentIndexStateProvider()))
    , m_fullscreen(m_scope.read(slideshowIsFullscreenStateProvider()))
    , m_appBar(new SlideshowAppBar(patient, m_scope, this))
    , m_section(new SlideshowSectionState(patient, m_scope, this))
{
    setObjectName(QStringLiteral("SlideshowPage"));
    setAccessibleName(QStringLiteral("Diaporama de %1").arg(patient.fullName()));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_section, 1);

    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *key = new QShortcut(keys, this);
        // Keys act only while the focus is in the page or one of its children.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Left), [this] { step(-1); });
    shortcut(QKeySequence(Qt::Key_Right), [this] { step(1); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { escape(); });
    // F11 only flips the flag; the window follows through the changed connection to
    // showFullscreen.
    shortcut(QKeySequence(Qt::Key_F11), [this] { m_fullscreen->set(!m_fullscreen->value()); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)})
        shortcut(keys, [this] { zoomBy(keyZoomFactor); });
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)})
        shortcut(keys, [this] { zoomBy(1 / keyZoomFactor); });

    connect(m_fullscreen.get(), &StateHolder::changed, this, &SlideshowPage::showFullscreen);
    // Shown in the mode the last slideshow was left in; the window is there once the page is in it.
    m_appBar->setVisible(!m_fullscreen->value());
    QTimer::singleShot(0, this, &SlideshowPage::showFullscreen);
    // After the first frame, so that the pages follow from where they started.
    QTimer::singleShot(0, this, [this, initialIndex] {
        // Skipped when the page was left before the timer fired.
        if (!m_left)
            m_index->set(initialIndex);
    });
}

SlideshowPage::~SlideshowPage()
{
    // Deleted without the navigator (an embedding widget went): the window is given back all the same.
    leave();
}

void SlideshowPage::step(int step)
{
    // The keys do nothing until the section has visible data.
    if (SlideshowSectionData *data = m_section->data(); data && data->isVisible())
        data->step(step);
}

void SlideshowPage::zoomBy(qreal factor)
{
    if (SlideshowSectionData *data = m_section->data(); data && data->isVisible())
        data->zoomBy(factor);
}

void SlideshowPage::escape()
{
    if (m_fullscreen->value())
        m_fullscreen->set(false);
    else
        closeHolding(this);
}

void SlideshowPage::showFullscreen()
{
    // Once the page is left, flag changes no longer touch the window.
    if (m_left)
        return;
    const bool fullscreen = m_fullscreen->value();
    m_appBar->setVisible(!fullscreen);
    QWidget *frame = window();
    // m_fillsScreen records that this page made the window full screen, so a repeated signal does
    // not overwrite m_windowBefore. Coming back clears only the full-screen bit, so a window that
    // was Maximized before comes back Maximized.
    if (fullscreen && !m_fillsScreen) {
        m_windowBefore = frame->windowState();
        m_fillsScreen = true;
        frame->showFullScreen();
    } else if (!fullscreen && m_fillsScreen) {
        m_fillsScreen = false;
        frame->setWindowState(m_windowBefore & ~Qt::WindowFullScreen);
    }
}

void SlideshowPage::leave()
{
    // Returns at once when already left, since both the navigator and the destructor may call it.
    // The flag holder is left unchanged.
    if (m_left)
        return;
    m_left = true;
    if (m_fillsScreen) {
        m_fillsScreen = false;
        window()->setWindowState(m_windowBefore & ~Qt::WindowFullScreen);
    }
}

void SlideshowPage::closeHolding(QWidget *widget)
{
    // Walks up from widget to the first widget whose parent is a Navigator and stops there. It
    // pops that widget only when it is a SlideshowPage on top; with no navigator above, nothing
    // happens.
    for (QWidget *page = widget; page; page = page->parentWidget()) {
        auto *navigator = qobject_cast<Navigator *>(page->parentWidget());
        if (!navigator)
            continue;
        if (qobject_cast<SlideshowPage *>(page) && navigator->currentPage() == page)
            navigator->pop();
        return;
    }
}
