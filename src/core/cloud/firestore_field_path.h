#pragma once

#include <QString>

// Field paths as the document database writes them in masks and transforms: a name made of
// letters, digits and "_" (not starting with a digit) as it is, any other name between back-ticks
// with "`" and "\" escaped.
class FirestoreFieldPath
{
public:
    // One field name, at the top of the document.
    static QString ofName(const QString &name);
    // A dotted path such as "counters.daily", each segment quoted as needed.
    static QString ofDotted(const QString &dottedPath);
};
