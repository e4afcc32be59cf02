#pragma once

#include <memory>

class Navigator;
class QWidget;

// The navigator of a widget test as the main window holds it: the process-wide root, 1280 × 720,
// toasts shown over it, on screen with `firstPage` (when given) as the page the others return to.
std::unique_ptr<Navigator> newRootNavigator(QWidget *firstPage = nullptr);
