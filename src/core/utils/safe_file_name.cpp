#include "core/utils/safe_file_name.h"

#include <QDir>

namespace {

const QString forbiddenCharacters = QStringLiteral("<>:\"/\\|?*");
const QChar replacement = QLatin1Char('_');

bool isForbidden(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbiddenCharacters.contains(c);
}

// Windows opens a device for these whatever extension follows them.
bool isDeviceName(const QString &stem)
{
    static const QSet<QString> plain = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    const QString upper = stem.toUpper();
    if (plain.contains(upper))
        return true;
    if (upper.size() != 4 ||
        !(upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar last = upper.at(3);
    // Superscript digits count as well: Windows folds them to plain ones.
    return (last >= QLatin1Char('0') && last <= QLatin1Char('9')) || last == QChar(0x00b9) ||
           last == QChar(0x00b2) || last == QChar(0x00b3);
}

// The position of the extension's dot, or -1; a name that starts with its only dot has none.
qsizetype extensionDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

// Cuts the stem so that stem + tail fits, never between the two halves of a surrogate pair.
QString fitted(QString stem, const QString &tail)
{
    qsizetype room = SafeFileName::maxLength - tail.size();
    if (room < 1)
        room = 1;
    if (stem.size() > room) {
        if (stem.at(room - 1).isHighSurrogate())
            --room;
        stem.truncate(room);
    }
    return stem + tail;
}

void removeTrailingDotsAndBlanks(QString &name)
{
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
}

} // namespace

QString SafeFileName::sanitize(const QString &name)
{
    QString result = name;
    for (QChar &c : result) {
        if (isForbidden(c))
            c = replacement;
    }
    removeTrailingDotsAndBlanks(result);
    if (result.isEmpty())
        return QString(replacement);

    // "CON.jpg" and "con .tar.gz" are the device too: the part before the first dot, blanks dropped.
    const qsizetype firstDot = result.indexOf(QLatin1Char('.'));
    QString stem = firstDot < 0 ? result : result.left(firstDot);
    while (!stem.isEmpty() && stem.back().isSpace())
        stem.chop(1);
    if (isDeviceName(stem))
        result.insert(stem.size(), replacement);

    if (result.size() > maxLength) {
        const qsizetype dot = extensionDot(result);
        result = dot < 0 ? fitted(result, {}) : fitted(result.left(dot), result.mid(dot));
        removeTrailingDotsAndBlanks(result);
    }
    return result;
}

QString SafeFileName::numbered(const QString &name, int number)
{
    const QString counter = QStringLiteral(" (%1)").arg(number);
    const qsizetype dot = extensionDot(name);
    if (dot < 0)
        return fitted(name, counter);
    return fitted(name.left(dot), counter + name.mid(dot));
}

SafeFileName::SafeFileName(const QString &folder)
{
    const QStringList existing =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : existing)
        m_taken.insert(entry.toCaseFolded());
}

QString SafeFileName::claim(const QString &wanted)
{
    const QString base = sanitize(wanted);
    QString candidate = base;
    // Ends: every round tries a new number and the taken names are finitely many.
    for (int number = 2; isTaken(candidate); ++number)
        candidate = numbered(base, number);
    m_taken.insert(candidate.toCaseFolded());
    return candidate;
}

bool SafeFileName::isTaken(const QString &name) const
{
    return m_taken.contains(name.toCaseFolded());
}
