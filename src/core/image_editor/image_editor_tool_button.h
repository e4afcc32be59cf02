#pragma once

#include "core/presentation/widgets/app_icons.h"

#include <QToolButton>

// A button of the editor's bars: a white icon with its French label under it, beside it or as
// its tooltip only. The label is its accessible name; a checkable one shows the active-item
// colour while checked.
class ImageEditorToolButton final : public QToolButton
{
    Q_OBJECT
public:
    ImageEditorToolButton(AppIcons::Name icon, const QString &label, Qt::ToolButtonStyle style,
                          QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
