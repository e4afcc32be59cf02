#pragma once

#include <QMainWindow>

class MainApp;

// The desktop window of the client around the root application object.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainApp *app, QWidget *parent = nullptr);

    // Title "Veltaro", at least 640 × 360, 1280 × 720 centred on its screen, then shown.
    void configureDesktopWindow();
};
