/*
 * Creates request bodies of each kind and reports their size. Byte, JSON and text bodies hold
 * their encoded bytes; a multipart body keeps its parts for the client to encode; a stream keeps a
 * shared device and a length given by the caller.
 */
#include "core/http/http_body.h"

#include <QIODevice>

#include <utility>

HttpBody HttpBody::bytes(QByteArray data, QByteArray contentType)
{
    HttpBody body;
    body.m_kind = Kind::Bytes;
    body.m_data = std::move(data);
    body.m_contentType = std::move(contentType);
    return body;
}

HttpBody HttpBody::json(const QJsonDocument &document)
{
    HttpBody body;
    body.m_kind = Kind::Json;
    // Compact JSON keeps the body small, and its length is the byte count of this text.
    body.m_data = document.toJson(QJsonDocument::Compact);
    body.m_contentType = "application/json";
    return body;
}

HttpBody HttpBody::text(const QString &text, QByteArray contentType)
{
    HttpBody body;
    body.m_kind = Kind::Text;
    body.m_data = text.toUtf8();
    body.m_contentType = std::move(contentType);
    return body;
}

HttpBody HttpBody::multipart(QList<HttpMultipartPart> parts)
{
    HttpBody body;
    body.m_kind = Kind::Multipart;
    body.m_parts = std::move(parts);
    // The boundary is chosen when the body is encoded; the client sends the full type then.
    body.m_contentType = "multipart/form-data";
    return body;
}

HttpBody HttpBody::stream(std::shared_ptr<QIODevice> device, qint64 length, QByteArray contentType)
{
    HttpBody body;
    body.m_kind = Kind::Stream;
    body.m_device = std::move(device);
    body.m_streamLength = length;
    body.m_contentType = std::move(contentType);
    return body;
}

qint64 HttpBody::length() const
{
    switch (m_kind) {
    case Kind::None:
        return 0;
    case Kind::Bytes:
    case Kind::Json:
    case Kind::Text:
        return m_data.size();
    case Kind::Multipart:
        // The size is unknown until QHttpMultiPart adds the boundary, so -1 does not mean an empty
        // body.
        return -1;
    case Kind::Stream:
        // The caller's figure is returned without being checked against the device.
        return m_streamLength;
    }
    return 0;
}
