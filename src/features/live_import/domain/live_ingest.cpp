/*
 * Tracks the patient and user the live ingest runs for, together with two sets of paths: the
 * ignored paths, and the refused paths, which stay refused until the next restart.
 */
#include "features/live_import/domain/live_ingest.h"

bool LiveIngest::runsFor(const QString &patientId, const QString &userId) const
{
    // False while no ingest runs, because an empty optional never equals a pair.
    return m_live == std::pair(patientId, userId);
}

void LiveIngest::restart(const QString &patientId, const QString &userId, const QStringList &presentPaths)
{
    m_live = std::pair(patientId, userId);
    m_rejected.clear();
    // The ignored set is replaced as a whole, so paths ignored for an earlier patient do not carry
    // over.
    m_ignored = QSet<QString>(presentPaths.cbegin(), presentPaths.cend());
}

void LiveIngest::reset()
{
    m_live.reset();
    m_rejected.clear();
}

bool LiveIngest::isIgnored(const QString &fullPath) const
{
    return m_ignored.contains(fullPath) || m_rejected.contains(fullPath);
}

void LiveIngest::ignore(const QString &fullPath)
{
    m_ignored.insert(fullPath);
}

void LiveIngest::reject(const QString &fullPath)
{
    m_rejected.insert(fullPath);
    m_ignored.insert(fullPath);
}

void LiveIngest::forgetIgnored(const QStringList &fullPaths)
{
    // A refused path removed here is still reported by isIgnored through the refused set.
    for (const QString &path : fullPaths)
        m_ignored.remove(path);
}
