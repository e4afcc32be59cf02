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
};
