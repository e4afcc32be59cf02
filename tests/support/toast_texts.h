#pragma once

#include <QStringList>

class QWidget;

// The texts of the toasts shown over `root` (titles and details), for tests that check what the
// user was told.
enum class ToastKinds
{
    information,
    errors,
    all
};
QStringList toastTexts(const QWidget *root, ToastKinds kinds = ToastKinds::all);
