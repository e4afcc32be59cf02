#pragma once

#include <QImage>

// The product logo: a white tooth-and-lens mark in a teal badge and the "Veltaro" wordmark with a
// light halo, on a transparent background, so that it reads on the teal primary colour as well as
// on the light application bar.
class LogoPainter
{
public:
    QImage paint() const;
};
