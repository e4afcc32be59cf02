/*
 * Stores a patient's id, names and modification date, and builds new copies instead of changing
 * one. Equality and qHash use the same fields, so equal patients hash alike in Qt containers.
 * toJson and toString format the date with IsoDateTime::toText.
 */
#include "features/patient/domain/entities/patient_entity.h"

#include "core/utils/iso_date_time.h"

#include <QJsonDocument>

PatientEntity::PatientEntity(QString id, QString firstName, QString lastName, QDateTime lastModifiedDate)
    : m_id(std::move(id))
    , m_firstName(std::move(firstName))
    , m_lastName(std::move(lastName))
    , m_lastModifiedDate(std::move(lastModifiedDate))
{}

QString PatientEntity::fullName() const
{
    // Example: last name "Dupont" and first name "Jean" give "Dupont Jean".
    return m_lastName + QLatin1Char(' ') + m_firstName;
}

PatientEntity PatientEntity::withLastModifiedDate(QDateTime date) const
{
    // The id and names are kept, so list lookups by id still find the copy.
    return PatientEntity(m_id, m_firstName, m_lastName, std::move(date));
}

bool PatientEntity::operator==(const PatientEntity &other) const
{
    // QDateTime equality compares instants only. Example: the same moment held once as UTC and
    // once as local time counts as a different patient here.
    return m_id == other.m_id && m_firstName == other.m_firstName && m_lastName == other.m_lastName &&
           m_lastModifiedDate == other.m_lastModifiedDate &&
           m_lastModifiedDate.timeSpec() == other.m_lastModifiedDate.timeSpec();
}

QJsonObject PatientEntity::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), m_id},
                       {QStringLiteral("firstName"), m_firstName},
                       {QStringLiteral("lastName"), m_lastName},
                       {QStringLiteral("lastModifiedDate"), IsoDateTime::toText(m_lastModifiedDate)}};
}

QString PatientEntity::toString() const
{
    return QStringLiteral("PatientEntity(id: %1, firstName: %2, lastName: %3, lastModifiedDate: %4)")
        .arg(m_id, m_firstName, m_lastName, IsoDateTime::toText(m_lastModifiedDate));
}

size_t qHash(const PatientEntity &patient, size_t seed)
{
    // Hashes the instant in milliseconds plus the time spec, matching operator==.
    return qHashMulti(seed, patient.id(), patient.firstName(), patient.lastName(),
                      patient.lastModifiedDate().toMSecsSinceEpoch(),
                      int(patient.lastModifiedDate().timeSpec()));
}
