#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A multipart/form-data body taken apart. Written here rather than borrowed, so that what the
// client's multipart writer produces is read by an independent reader.
class MultipartForm
{
public:
    struct Part
    {
        QString name;
        std::optional<QString> fileName;
        QByteArray contentType; // empty when the part has none
        QByteArray body;
    };

    // Parses `body` sent with the Content-Type header `contentType`; on failure returns nothing and
    // says why in `problem`.
    static std::optional<MultipartForm> parse(const QByteArray &contentType, const QByteArray &body,
                                              QString *problem);

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};
