#include "features/live_import/domain/anonymised_key.h"

#include <QHashFunctions>

QString anonymisedKey(QChar prefix, const QString &id)
{
    // A fixed seed keeps keys comparable between runs as well.
    return prefix + QString::number(qHash(id, 0), 16);
}
