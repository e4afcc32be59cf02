#pragma once

#include "features/media/domain/entities/media_image_variant.h"

#include <QCoroTask>
#include <QPoint>

#include <optional>

class AppMenu;
class QWidget;

// The renditions a picture is copied or downloaded as: "Image d'origine", "Image optimisée".
class MediaImageVariantMenu
{
public:
    static inline const QString rawText = QStringLiteral("Image d'origine");
    static inline const QString previewText = QStringLiteral("Image optimisée");

    // The menu, a child of `parent`, not shown yet.
    static AppMenu *build(QWidget *parent);
    // Opens the menu at `globalPosition` and waits for the choice; none when it was dismissed.
    static QCoro::Task<std::optional<MediaImageVariant>> choose(QWidget *parent, QPoint globalPosition);
};
