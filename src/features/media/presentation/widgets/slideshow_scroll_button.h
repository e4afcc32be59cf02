#pragma once

#include "core/presentation/widgets/app_icons.h"

#include <QToolButton>
#include <QVariantAnimation>

// A round button at an end of the thumbnail strip that fades in (120 ms) while the strip can
// scroll its way, and out when it cannot; usable only while wanted. It paints its own fade: a
// graphics effect inside a page that fades would nest two effects.
class SlideshowScrollButton final : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int side = 36;
    static constexpr int fadeMilliseconds = 120;

    SlideshowScrollButton(AppIcons::Name icon, const QString &text, QWidget *parent = nullptr);

    void setWanted(bool wanted);
    bool isWanted() const { return isEnabled(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity = 0.0;
    QVariantAnimation m_fade;
};
