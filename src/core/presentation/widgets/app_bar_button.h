#pragma once

#include "core/presentation/widgets/app_icons.h"

#include <QToolButton>

// An icon button of the coloured bars at the top of the pages: a white icon, its tooltip as
// accessible name.
class AppBarButton final : public QToolButton
{
    Q_OBJECT
public:
    AppBarButton(AppIcons::Name icon, const QString &tooltip, QWidget *parent = nullptr);

    // Round, with a veil of the icon's colour under the pointer or the keyboard focus, for every
    // button on a bar.
    static QString barStyleSheet(const QColor &iconColour = Qt::white);
};
