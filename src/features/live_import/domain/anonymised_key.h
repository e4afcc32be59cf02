#pragma once

#include <QChar>
#include <QString>

// A short stand-in for an id in the gateway log, so that lines about one user or patient can be
// followed without naming them: the prefix ("u" for a user, "p" for a patient) and the id's hash
// in lower-case hexadecimal. The same id gives the same key for the whole run.
QString anonymisedKey(QChar prefix, const QString &id);
