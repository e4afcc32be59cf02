/*
 * Fades a page in or out by giving it a new opacity effect and animating that effect's opacity.
 * When the animation finishes, the effect is removed and the optional callback runs. Both
 * directions go through animate and differ only in start value, end value and duration.
 */
#include "core/presentation/routes/app_page_route.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

void AppPageRoute::fadeIn(QWidget *page)
{
    animate(page, 0.0, 1.0, openDuration, {});
}

void AppPageRoute::fadeOut(QWidget *page, std::function<void()> done)
{
    animate(page, 1.0, 0.0, closeDuration, std::move(done));
}

void AppPageRoute::animate(QWidget *page, qreal from, qreal to, std::chrono::milliseconds duration,
                           std::function<void()> done)
{
    // With no page, the callback still runs, synchronously, so a caller waiting on it to clean up
    // is not left waiting.
    if (!page) {
        if (done)
            done();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(from);
    page->setGraphicsEffect(effect); // the page owns the effect from here on
    // The animation is a child of the effect, so it is deleted whenever the effect is, including
    // when the page's effect is replaced or cleared.
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The page is the connection's context: if the page is destroyed first, the lambda never runs
    // and `done` is not called.
    QObject::connect(animation, &QPropertyAnimation::finished, page,
                     [page = QPointer<QWidget>(page), done = std::move(done)] {
                         // An opacity effect renders the page off-screen; drop it once the fade is over.
                         if (page)
                             page->setGraphicsEffect(nullptr);
                         if (done)
                             done();
                     });
    animation->start();
}
