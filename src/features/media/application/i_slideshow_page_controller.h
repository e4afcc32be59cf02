#pragma once

#include <QString>

// The slideshow's page position, for code that moves it from outside the screen (changes made on
// another workstation). The controller outlives the slideshow it was made for: once that is gone
// or leaving, it is no longer attached and must not be used.
class ISlideshowPageController
{
public:
    static constexpr int animationMilliseconds = 250;

    virtual ~ISlideshowPageController() = default;

    virtual bool isAttached() const = 0;
    // The patient whose pictures the slideshow shows.
    virtual QString patientId() const = 0;
    // The item shown.
    virtual int currentPage() const = 0;
    // Moves to the item with a short ease-in-out animation.
    virtual void animateToPage(int page) = 0;
    virtual void jumpToPage(int page) = 0;
    // Leaves the slideshow when it is the screen on top; nothing otherwise.
    virtual void closeSlideshow() = 0;
};
