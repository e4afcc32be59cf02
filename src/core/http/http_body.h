#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

// One part of a multipart/form-data body: a plain field, or a file with its name and type.
struct HttpMultipartPart
{
    QString name;
    QByteArray content;
    std::optional<QString> fileName;
    QByteArray contentType; // empty for a plain field

    bool operator==(const HttpMultipartPart &) const = default;
};

// What a request carries. Bytes, JSON, text, multipart or a stream read while sending.
class HttpBody
{
public:
    enum class Kind { None, Bytes, Json, Text, Multipart, Stream };

    HttpBody() = default;
    static HttpBody bytes(QByteArray data, QByteArray contentType = "application/octet-stream");
    static HttpBody json(const QJsonDocument &document);
    static HttpBody text(const QString &text, QByteArray contentType = "text/plain; charset=utf-8");
    static HttpBody multipart(QList<HttpMultipartPart> parts);
    // The device is read as the request goes out; length is its size in bytes.
    static HttpBody stream(std::shared_ptr<QIODevice> device, qint64 length,
                           QByteArray contentType = "application/octet-stream");

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    const QByteArray &contentType() const { return m_contentType; }
    // Bytes, JSON and text bodies as sent; empty for multipart and stream bodies.
    const QByteArray &data() const { return m_data; }
    const QList<HttpMultipartPart> &parts() const { return m_parts; }
    const std::shared_ptr<QIODevice> &device() const { return m_device; }
    // Size in bytes when known without reading (-1 for multipart before encoding).
    qint64 length() const;
    // Text bodies (JSON, text) can be written to a log as they are; the others cannot.
    bool isTextual() const { return m_kind == Kind::Json || m_kind == Kind::Text; }

private:
    Kind m_kind = Kind::None;
    QByteArray m_contentType;
    QByteArray m_data;
    QList<HttpMultipartPart> m_parts;
    std::shared_ptr<QIODevice> m_device;
    qint64 m_streamLength = 0;
};
