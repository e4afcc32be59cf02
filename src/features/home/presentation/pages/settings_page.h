#pragma once

#include <QWidget>

// The body of the "Paramètres" page: the settings cards, one under the other, scrolling when the
// window is short.
class SettingsPage final : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // Pushes the page titled "Paramètres" with this body on the root navigator.
    static void push();
};
