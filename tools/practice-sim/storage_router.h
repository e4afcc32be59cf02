#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QString>

#include <optional>

// File storage downloads: GET /v0/b/<bucket>/o/<object path as one encoded component>, with
// ?alt=media for the bytes and without it for the object's metadata. Objects are the files of
// <data>/cloud/storage/<bucket>/<object path>; no request can reach a file outside that folder.
class StorageRouter
{
public:
    explicit StorageRouter(const QString &storageFolder);

    static bool owns(const SimRequest &request);
    SimResponse handle(const SimRequest &request);

    // The file an object is kept in; empty when the bucket or the object path is not acceptable.
    // Does not check that the file exists.
    QString filePath(const QString &bucket, const QString &objectPath) const;

    static QString contentTypeFor(const QString &objectPath);

private:
    QString m_root;
};
