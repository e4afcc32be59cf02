#pragma once

#include <QObject>

// A shared state holder: it owns a state value and says when it changed. Screens connect to
// changed() and read the value again; only the holder's own operations change it.
class StateHolder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
