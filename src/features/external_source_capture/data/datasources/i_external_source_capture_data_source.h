#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

// The other program's windows as the capture plug-in sees them. Channel failures are thrown as
// PlatformException.
class IExternalSourceCaptureDataSource
{
public:
    virtual ~IExternalSourceCaptureDataSource() = default;

    virtual QCoro::Task<QList<QVariantMap>> listRunningApps() = 0;
    // The window of the program whose executable is `id`, converted to PNG.
    virtual QCoro::Task<QByteArray> captureWindowPng(QString id) = 0;
    virtual QCoro::Task<bool> hasScreenCapturePermission() = 0;
    virtual QCoro::Task<> openScreenCaptureSettings() = 0;
    // Brings the window of the program `id` forward; no effect where the platform does not allow it.
    virtual QCoro::Task<> activateApp(QString id) = 0;
};
