#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

// Writes "<name>.png" into the folder: black text on white, one line per entry, at twice a
// screen's size as a capture of a name label would be after its crop is enlarged. Returns its path.
QString writeTextPicture(const QTemporaryDir &folder, const QString &name, const QStringList &lines);
