#pragma once

#include <QJsonObject>
#include <QString>

// The program whose window shows the patient's name, as the user chose it.
class TargetAppEntity
{
public:
    TargetAppEntity(QString displayName, QString id);

    // Both keys required and strings; anything else is a JsonTypeError.
    static TargetAppEntity fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    const QString &displayName() const { return m_displayName; }
    const QString &id() const { return m_id; }

    bool operator==(const TargetAppEntity &other) const = default;
    // "TargetAppEntity(displayName: <displayName>, id: <id>)"
    QString toString() const;

private:
    QString m_displayName;
    QString m_id;
};
