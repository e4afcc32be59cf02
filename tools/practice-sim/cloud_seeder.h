#pragma once

#include <QString>

class FirestoreStore;
class StorageRouter;

// The sample cloud of --seed sample, next to the sample accounts: one gateway release record with
// its script in the default bucket, and a stable update feed with one item in the feed bucket.
class CloudSeeder
{
public:
    static QString releaseVersion();
    static QString releaseScriptPath();
    static QString feedPath();

    CloudSeeder(FirestoreStore &documents, const StorageRouter &storage);

    // Adds the release record when gateway/config/ota_releases is empty; true when it did.
    bool seedRelease();
    // Writes the objects again at every start, because the feed holds absolute addresses made
    // from `cloudBaseUrl`, which may differ from one run to the next. Throws std::runtime_error
    // when a file cannot be written.
    void seedObjects(const QString &bucket, const QString &feedBucket, const QString &cloudBaseUrl);
    // Writes one object, replacing it; throws std::runtime_error when it cannot.
    void writeObject(const QString &bucket, const QString &objectPath, const QByteArray &bytes) const;

private:
    FirestoreStore &m_documents;
    const StorageRouter &m_storage;
};
