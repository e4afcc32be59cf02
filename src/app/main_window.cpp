/*
 * Puts the root application widget in a desktop window, then sizes it, centres it and brings it to
 * the front on request.
 */
#include "app/main_window.h"

#include "app/main_app.h"
#include "core/presentation/theme/app_theme_data.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(MainApp *app, QWidget *parent)
    : QMainWindow(parent)
{
    setCentralWidget(app);
}

void MainWindow::configureDesktopWindow()
{
    setWindowTitle(QStringLiteral("Veltaro"));
    setMinimumSize(640, 360);
    resize(1280, 720);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centres a window-sized rectangle on the primary screen's available area and moves the
        // window's top-left corner there; with no primary screen, the window keeps its default
        // position.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}
