/*
 * Sets the client's name, version and desktop identity at construction. It wraps every event
 * delivery, so an exception thrown by a handler is reported through GuardedZone and does not leave
 * the event loop.
 */
#include "app/veltaro_application.h"

#include "core/utils/guarded_zone.h"

#include <QEvent>

VeltaroApplication::VeltaroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    applyIdentity();
}

void VeltaroApplication::applyIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Veltaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTARO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Veltaro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("veltaro"));
}

bool VeltaroApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // For example, a slot called through a queued connection arrives as a MetaCall event and a
        // QTimer timeout as a Timer event, so both count as dispatcher errors; a throwing key or
        // paint handler does not.
        const bool dispatched = type == QEvent::MetaCall || type == QEvent::Timer;
        GuardedZone::report(dispatched ? QStringLiteral("Dispatcher error")
                                       : QStringLiteral("Unhandled Qt error"),
                            std::current_exception());
        // False tells Qt that the event was not handled, and the event loop carries on with the
        // next event.
        return false;
    }
}
