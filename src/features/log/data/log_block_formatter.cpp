/*
 * Builds the framed text block of one log entry: a top border, then the optional error, the stack
 * frames, the time and the message. Each section is followed by a dotted separator, and the last
 * one by the bottom border. Every text line starts with a vertical bar, and multi-line texts are
 * split on any line-ending style so that each line gets its own bar.
 */
#include "features/log/data/log_block_formatter.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int borderWidth = 99;

const QString &topBorder()
{
    // The function-local static builds each border once, on first use.
    static const QString border = QStringLiteral("┌") + QString(borderWidth, QChar(u'─'));
    return border;
}

const QString &middleBorder()
{
    static const QString border = QStringLiteral("├") + QString(borderWidth, QChar(u'┄'));
    return border;
}

const QString &bottomBorder()
{
    static const QString border = QStringLiteral("└") + QString(borderWidth, QChar(u'─'));
    return border;
}

void appendFramed(QStringList &lines, const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : text.split(lineBreak))
        lines.append(QStringLiteral("│ ") + line);
}

QStringList stackLines(const LogEntry &entry)
{
    const int limit =
        entry.error ? LogBlockFormatter::framesWithError : LogBlockFormatter::framesWithoutError;
    QStringList lines;
    for (const QString &frame : entry.stack.frames()) {
        if (lines.size() == limit)
            break;
        // Blank frames are skipped and do not count, so the limit applies to the frames actually
        // printed.
        if (frame.trimmed().isEmpty())
            continue;
        // The number is the count of lines kept so far, so printed frames run #0, #1, #2 without
        // gaps even when blank frames were skipped.
        lines.append(QStringLiteral("│ #%1   %2").arg(QString::number(lines.size()), frame));
    }
    return lines;
}

} // namespace

QString LogBlockFormatter::format(const LogEntry &entry)
{
    QStringList lines{topBorder()};
    if (entry.error) {
        appendFramed(lines, *entry.error);
        lines.append(middleBorder());
    }
    // With no frame at all the section would be a lone border; it is left out instead.
    if (const QStringList frames = stackLines(entry); !frames.isEmpty()) {
        lines.append(frames);
        lines.append(middleBorder());
    }
    appendFramed(lines, entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    lines.append(middleBorder());
    appendFramed(lines, entry.message);
    lines.append(bottomBorder());
    // Lines are joined with CR LF and the block ends with a lone LF: a three-line block becomes
    // line1 CR LF line2 CR LF line3 LF.
    return lines.join(QStringLiteral("\r\n")) + QLatin1Char('\n');
}
