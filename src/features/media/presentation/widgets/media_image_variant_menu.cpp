/*
 * Builds a menu offering the two renditions of a picture and maps the chosen action back to a
 * MediaImageVariant. Each action stores its variant as an int in a dynamic property, which choose
 * reads once MenuAwaiter resolves; a null action yields no choice.
 */
#include "features/media/presentation/widgets/media_image_variant_menu.h"

#include "core/presentation/helpers/menu_awaiter.h"
#include "core/presentation/menus/app_menu.h"
#include "core/presentation/widgets/app_icons.h"

#include <QAction>

namespace {

// The property name that build writes and choose reads; both must use this same name.
const char *variantProperty = "mediaImageVariant";

} // namespace

AppMenu *MediaImageVariantMenu::build(QWidget *parent)
{
    auto *menu = new AppMenu(parent);
    menu->setObjectName(QStringLiteral("mediaVariantMenu"));
    QAction *raw = menu->addAction(AppIcons::icon(AppIcons::highQuality), rawText);
    raw->setProperty(variantProperty, int(MediaImageVariant::raw));
    QAction *preview = menu->addAction(AppIcons::icon(AppIcons::image), previewText);
    preview->setProperty(variantProperty, int(MediaImageVariant::preview));
    return menu;
}

QCoro::Task<std::optional<MediaImageVariant>> MediaImageVariantMenu::choose(QWidget *parent,
                                                                            QPoint globalPosition)
{
    const QAction *chosen = co_await MenuAwaiter::choose(build(parent), globalPosition);
    if (!chosen)
        co_return std::nullopt;
    // The int stored by build converts straight back to the enum, so any new action needs its own
    // property value.
    co_return MediaImageVariant(chosen->property(variantProperty).toInt());
}
