/*
 * Keeps the current log as growing text and builds the other files on demand. The two rotated logs
 * are generated once, at construction, from the fixed day in kPastDay. They are stamped one and
 * two days before the start date and never change afterwards. The current file and the unsafe one
 * are rebuilt as fresh GatewayLogFile values on each call.
 */
#include "gateway_log_files.h"

#include <QStringList>
#include <QTime>

namespace {
const QString kLineFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// A day of an earlier log, written as the device writes it.
struct PastLine
{
    QTime time;
    const char *level;
    const char *source;
    const char *text;
};

const PastLine kPastDay[] = {
    {QTime(7, 58, 2, 114), "INFO", "main", "Gateway starting, version 115"},
    {QTime(7, 58, 3, 502), "INFO", "usb", "Camera attached: IOC-2 intra-oral camera"},
    {QTime(7, 58, 3, 611), "INFO", "http", "Listening on 0.0.0.0:5001"},
    {QTime(9, 14, 27, 38), "INFO", "camera", "IMG_0412.JPG captured, 2811467 bytes"},
    {QTime(9, 14, 28, 207), "INFO", "http", "Sent /DCIM/100CAMERA/IMG_0412.JPG, 2811467 bytes"},
    {QTime(9, 14, 28, 944), "INFO", "memory", "Deleted /DCIM/100CAMERA/IMG_0412.JPG"},
    {QTime(10, 2, 41, 310), "WARN", "wifi", "Client 192.168.20.12 lost, 3 retries"},
    {QTime(12, 31, 55, 760), "WARN", "power", "Camera battery low: 18%"},
    {QTime(12, 40, 3, 5), "INFO", "usb", "Camera detached"},
    {QTime(18, 2, 10, 1), "INFO", "main", "Log rotated"},
};

// The level is padded to five characters so the columns line up: "INFO " and "WARN " are as wide
// as "ERROR".
QString line(const QDateTime &when, const QString &level, const QString &source, const QString &text)
{
    return QStringLiteral("%1 %2 [%3] %4\n")
        .arg(when.toString(kLineFormat), level.leftJustified(5), source, text);
}

GatewayLogFile pastLog(const QString &fileName, const QDate &day)
{
    QString content;
    QDateTime last;
    for (const PastLine &past : kPastDay) {
        // The loop leaves `last` at the final entry's time, and that time becomes the file's
        // lastModified.
        last = QDateTime(day, past.time);
        content += line(last, QString::fromLatin1(past.level), QString::fromLatin1(past.source),
                        QString::fromLatin1(past.text));
    }
    return GatewayLogFile{fileName, content, last};
}
} // namespace

GatewayLogFiles::GatewayLogFiles(const QDateTime &startedAt, bool evilLogPresent)
    : m_rotated{pastLog(currentFileName + QStringLiteral(".1"), startedAt.date().addDays(-1)),
                pastLog(currentFileName + QStringLiteral(".2"), startedAt.date().addDays(-2))}
    , m_currentModified(startedAt)
    , m_initialEvilLogPresent(evilLogPresent)
    , m_evilLogPresent(evilLogPresent)
{}

void GatewayLogFiles::append(const QString &level, const QString &source, const QString &text)
{
    // The modification time follows each appended line's stamp, so after any append lastModified
    // equals the time of the last line.
    m_currentModified = QDateTime::currentDateTime();
    m_currentContent += line(m_currentModified, level, source, text);
}

QList<GatewayLogFile> GatewayLogFiles::all() const
{
    QList<GatewayLogFile> files{current()};
    files += m_rotated;
    // The unsafe file comes last in the list but, being stamped at the moment of the call, it is
    // the newest by date.
    if (m_evilLogPresent)
        files.append(evil());
    return files;
}

GatewayLogFile GatewayLogFiles::latest() const
{
    // While the unsafe file is present, it is handed over in place of the current log.
    return m_evilLogPresent ? evil() : current();
}

void GatewayLogFiles::setEvilLogPresent(bool present)
{
    m_evilLogPresent = present;
}

GatewayLogFile GatewayLogFiles::current() const
{
    return GatewayLogFile{currentFileName, m_currentContent, m_currentModified};
}

GatewayLogFile GatewayLogFiles::evil() const
{
    // Dated now so that it is always the newest of the files.
    return GatewayLogFile{
        evilFileName,
        QStringLiteral("This log file has an unsafe name on purpose: a client must never write "
                       "it outside the folder it chose. It is plain text, not a program.\n"),
        QDateTime::currentDateTime()};
}
