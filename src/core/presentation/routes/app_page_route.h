#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

// The transition of every page the navigator shows: the page's opacity fades in when it opens
// and out when it closes, 200 ms each way.
class AppPageRoute
{
public:
    static constexpr std::chrono::milliseconds openDuration{200};
    static constexpr std::chrono::milliseconds closeDuration{200};

    static void fadeIn(QWidget *page);
    // `done` runs when the page is transparent (at once when the page is already gone).
    static void fadeOut(QWidget *page, std::function<void()> done);

private:
    static void animate(QWidget *page, qreal from, qreal to, std::chrono::milliseconds duration,
                        std::function<void()> done);
};
