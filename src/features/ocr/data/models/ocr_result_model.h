#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// One image's entry of the channel's batch reply, as sent: {"path": ..., "text": ... or null}.
class OcrResultModel
{
public:
    OcrResultModel(QString path, std::optional<QString> text);

    // Throws FormatException when the entry is not a map, its "path" is not text, or its "text"
    // is neither text nor null.
    static OcrResultModel fromVariant(const QVariant &entry);

    const QString &path() const { return m_path; }
    const std::optional<QString> &text() const { return m_text; }

    bool operator==(const OcrResultModel &other) const = default;
    // "OcrResultModel(path: …, text: …)", "null" for no text.
    QString toString() const;

private:
    QString m_path;
    std::optional<QString> m_text;
};
