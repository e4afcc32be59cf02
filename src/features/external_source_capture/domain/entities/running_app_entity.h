#pragma once

#include <QString>
#include <QVariantMap>

// A program that shows a window right now, as the capture plug-in lists it. Never stored: the
// list is asked afresh each time it is shown.
class RunningAppEntity
{
public:
    RunningAppEntity(QString displayName, QString id);

    // One element of the plug-in's list; a missing or null "displayName" or "id" is empty.
    static RunningAppEntity fromMap(const QVariantMap &map);

    const QString &displayName() const { return m_displayName; }
    // The full path of the program's executable: the key a capture is asked with.
    const QString &id() const { return m_id; }

    bool operator==(const RunningAppEntity &other) const = default;
    // "RunningAppEntity(displayName: <displayName>, id: <id>)"
    QString toString() const;

private:
    QString m_displayName;
    QString m_id;
};
