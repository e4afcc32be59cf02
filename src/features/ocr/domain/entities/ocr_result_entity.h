#pragma once

#include <QString>

#include <optional>

// What text recognition found in one image. Once a name hint has been drawn from it, `text` holds
// the hint instead of the raw text; none when nothing was recognised or no line survived.
class OcrResultEntity
{
public:
    OcrResultEntity(QString path, std::optional<QString> text);

    const QString &path() const { return m_path; }
    const std::optional<QString> &text() const { return m_text; }

    OcrResultEntity withText(std::optional<QString> text) const;

    bool operator==(const OcrResultEntity &other) const = default;

    // For log lines: "OcrResultEntity(path: …, text: …)", "null" for no text.
    QString toString() const;

private:
    QString m_path;
    std::optional<QString> m_text;
};
