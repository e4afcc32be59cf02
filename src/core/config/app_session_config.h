#pragma once

#include "core/config/app_data_mode.h"

#include <QObject>

// The session mode of the whole client. One instance, starting live at every start; only the
// demo session service changes it, and readers ask for it at each operation instead of
// keeping a copy.
class AppSessionConfig final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    AppDataMode dataMode() const { return m_dataMode; }
    void setDataMode(AppDataMode mode);

Q_SIGNALS:
    void dataModeChanged(AppDataMode mode);

private:
    AppDataMode m_dataMode = AppDataMode::live;
};
