/*
 * Holds a log file's name, its whole content and its modification time, with equality and a text
 * form for diagnostics.
 */
#include "features/gateway/domain/entities/log_file_entity.h"

#include "core/utils/iso_date_time.h"

LogFileEntity::LogFileEntity(QString fileName, QString content, QDateTime lastModified)
    : m_fileName(std::move(fileName))
    , m_content(std::move(content))
    , m_lastModified(std::move(lastModified))
{}

bool LogFileEntity::operator==(const LogFileEntity &other) const
{
    // Besides the instant, the time specs must match, so the same moment in UTC and in local time
    // counts as different, as their ISO texts do.
    return m_fileName == other.m_fileName && m_content == other.m_content &&
           m_lastModified == other.m_lastModified &&
           m_lastModified.timeSpec() == other.m_lastModified.timeSpec();
}

QString LogFileEntity::toString() const
{
    // The whole content goes into the text form, so a large log gives a long line.
    return QStringLiteral("LogFileEntity(fileName: %1, content: %2, lastModified: %3)")
        .arg(m_fileName, m_content, IsoDateTime::toText(m_lastModified));
}
