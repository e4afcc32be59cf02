/*
 * Parses dotted field paths into lists of names, and walks a document's fields map by such a list.
 * Nested maps are reached through mapValue.fields: nestedFields() reads them and mapOf() rebuilds
 * them. A QJsonObject taken out of its parent is a copy, so setAt() and removeAt() change the copy
 * and write it back at each level on the way out.
 */
#include "field_path.h"

#include <QRegularExpression>

namespace {
const QString kMapValue = QStringLiteral("mapValue");
const QString kFields = QStringLiteral("fields");

QJsonObject nestedFields(const QJsonObject &value)
{
    return value.value(kMapValue).toObject().value(kFields).toObject();
}

QJsonObject mapOf(const QJsonObject &fields)
{
    return {{kMapValue, QJsonObject{{kFields, fields}}}};
}
} // namespace

std::optional<QStringList> FieldPath::parse(const QString &text, QString *problem)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList names;
    qsizetype i = 0;
    // The loop runs while i <= size so that an empty text still reads one name, which the plain
    // pattern then refuses; "" and "a..b" both fail there.
    while (i <= text.size()) {
        QString name;
        if (i < text.size() && text.at(i) == QLatin1Char('`')) {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('`')) {
                    closed = true;
                    break;
                }
                // A backslash takes the next character literally, so `a\`b` gives the name a`b; a
                // backslash at the very end is kept as itself.
                if (c == QLatin1Char('\\') && i < text.size())
                    name.append(text.at(i++));
                else
                    name.append(c);
            }
            // After the closing backquote, i points at the next character, which must be "." or
            // the end, so `a`b is refused.
            if (!closed || name.isEmpty() || (i < text.size() && text.at(i) != QLatin1Char('.'))) {
                *problem =
                    QStringLiteral("Invalid field path \"%1\": a quoted name must be closed, non-empty "
                                   "and followed by \".\" or the end")
                        .arg(text);
                return std::nullopt;
            }
        } else {
            const qsizetype dot = text.indexOf(QLatin1Char('.'), i);
            name = text.mid(i, dot < 0 ? -1 : dot - i);
            i = dot < 0 ? text.size() : dot;
            if (!plain.match(name).hasMatch()) {
                *problem =
                    QStringLiteral("Invalid field path \"%1\": \"%2\" must be written between backquotes")
                        .arg(text, name);
                return std::nullopt;
            }
        }
        names.append(name);
        if (i >= text.size())
            break;
        ++i; // the "."
        if (i == text.size()) {
            *problem = QStringLiteral("Invalid field path \"%1\": it ends with \".\"").arg(text);
            return std::nullopt;
        }
    }
    // For "a.`b.c`.d" the result is ["a", "b.c", "d"].
    return names;
}

std::optional<QJsonObject> FieldPath::valueAt(const QJsonObject &fields, const QStringList &path)
{
    QJsonObject level = fields;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QJsonValue value = level.value(path.at(i));
        if (!value.isObject())
            return std::nullopt;
        // The last name's value is returned whole, e.g. {"integerValue": "1"}; an empty path
        // returns nothing.
        if (i == path.size() - 1)
            return value.toObject();
        // Every name but the last must hold a map, or the path does not exist.
        if (!value.toObject().contains(kMapValue))
            return std::nullopt;
        level = nestedFields(value.toObject());
    }
    return std::nullopt;
}

void FieldPath::setAt(QJsonObject &fields, const QStringList &path, const QJsonObject &value)
{
    if (path.size() == 1) {
        fields.insert(path.first(), value);
        return;
    }
    // A missing or non-map value yields empty nested fields, so it is replaced by a map holding
    // only the new value.
    QJsonObject inner = nestedFields(fields.value(path.first()).toObject());
    setAt(inner, path.mid(1), value);
    fields.insert(path.first(), mapOf(inner));
}

void FieldPath::removeAt(QJsonObject &fields, const QStringList &path)
{
    if (path.size() == 1) {
        fields.remove(path.first());
        return;
    }
    const QJsonObject outer = fields.value(path.first()).toObject();
    // A path through a missing value or a non-map removes nothing. A map whose last field is
    // removed stays in place, now empty.
    if (!outer.contains(kMapValue))
        return;
    QJsonObject inner = nestedFields(outer);
    removeAt(inner, path.mid(1));
    fields.insert(path.first(), mapOf(inner));
}
