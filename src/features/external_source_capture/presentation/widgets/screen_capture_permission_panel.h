#pragma once

#include <QWidget>

// What the card shows where the system must first allow screen recording: where to allow it and
// two buttons, one to open the system's settings and one to ask again.
class ScreenCapturePermissionPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenCapturePermissionPanel(QWidget *parent = nullptr);

Q_SIGNALS:
    void openSettingsRequested();
    void checkRequested();
};
