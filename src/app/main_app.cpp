/*
 * Builds the root widget: a navigator filling the whole area with the home page pushed as its
 * first page, a toast layer over it, and background managers that start once the widget is shown
 * and stop when it is destroyed.
 */
#include "app/main_app.h"

#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/toast_host.h"

#include <QTimer>
#include <QVBoxLayout>

MainApp::MainApp(BackgroundManagerStack managers, QWidget *homePage, QWidget *parent)
    : QWidget(parent)
    , m_managers(std::move(managers))
    , m_navigator(new Navigator(this))
    , m_toastHost(nullptr)
{
    setObjectName(QStringLiteral("mainApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    m_toastHost = new ToastHost(this); // created after the navigator so that it lies above it
    Navigator::setRoot(m_navigator);
    m_navigator->push(homePage);
}

MainApp::~MainApp()
{
    // This runs before QWidget's destructor deletes the child widgets, so the managers stop while
    // the navigator and its pages still exist.
    m_managers.stopAll();
}

void MainApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The isRunning check keeps a hide and re-show from starting the managers a second time.
    if (!m_managers.isRunning())
        QTimer::singleShot(0, this, [this] { m_managers.startAll(); }); // after the first frame
}
