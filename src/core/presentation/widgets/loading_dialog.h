#pragma once

#include "core/presentation/widgets/unclosable_dialog.h"

// A modal dialog with a progress ring and a text side by side, closed only by finish().
class LoadingDialog final : public UnclosableDialog
{
    Q_OBJECT
public:
    LoadingDialog(const QString &text, QWidget *parent);
};
