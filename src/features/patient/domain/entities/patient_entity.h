#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

// A patient as the client sees it. The practice server owns it; the only change the client
// makes itself is moving the modification date forward after a media change.
class PatientEntity
{
public:
    PatientEntity(QString id, QString firstName, QString lastName, QDateTime lastModifiedDate);

    const QString &id() const { return m_id; }
    const QString &firstName() const { return m_firstName; }
    const QString &lastName() const { return m_lastName; }
    const QDateTime &lastModifiedDate() const { return m_lastModifiedDate; }

    // Family name first, as every list, title, search and sort shows it: "Dupont Jean".
    QString fullName() const;

    PatientEntity withLastModifiedDate(QDateTime date) const;

    // Dates are equal only as the same instant held the same way (UTC or local).
    bool operator==(const PatientEntity &other) const;

    // For diagnostics: "id", "firstName", "lastName", "lastModifiedDate" (ISO-8601).
    QJsonObject toJson() const;
    QString toString() const;

private:
    QString m_id;
    QString m_firstName;
    QString m_lastName;
    QDateTime m_lastModifiedDate;
};

size_t qHash(const PatientEntity &patient, size_t seed = 0);
