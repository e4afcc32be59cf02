#pragma once

#include "core/presentation/managers/background_manager_stack.h"

#include <QWidget>

class Navigator;
class ToastHost;

// The root application object: the navigator with its first page, the toast layer over every
// page, and the background managers, which start with the first frame and live as long as
// the process.
class MainApp final : public QWidget
{
    Q_OBJECT
public:
    MainApp(BackgroundManagerStack managers, QWidget *homePage, QWidget *parent = nullptr);
    ~MainApp() override;

    Navigator *navigator() const { return m_navigator; }
    ToastHost *toastHost() const { return m_toastHost; }
    const BackgroundManagerStack &managers() const { return m_managers; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    BackgroundManagerStack m_managers;
    Navigator *m_navigator;
    ToastHost *m_toastHost;
};
