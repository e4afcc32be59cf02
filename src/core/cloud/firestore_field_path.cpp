/*
 * Quotes field names for field paths: a name matching the simple pattern is kept as it is, and any
 * other name is escaped and put between back-ticks.
 */
#include "core/cloud/firestore_field_path.h"

#include <QRegularExpression>
#include <QStringList>

QString FirestoreFieldPath::ofName(const QString &name)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (simple.match(name).hasMatch())
        return name;
    QString escaped = name;
    // Back-slashes are doubled before back-ticks are escaped, so the back-slash added before "`"
    // is not doubled again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

QString FirestoreFieldPath::ofDotted(const QString &dottedPath)
{
    // The path is split at every dot: "a.b c" gives "a.`b c`".
    QStringList segments = dottedPath.split(QLatin1Char('.'));
    for (QString &segment : segments)
        segment = ofName(segment);
    return segments.join(QLatin1Char('.'));
}
