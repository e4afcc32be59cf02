/*
 * Keeps every user's patients and media records in memory, keyed by user id, and mirrors each user
 * space to users/<folder>/patients.json, with each patient's files in a media folder named by a
 * UUID. load rebuilds the map from disk and refuses any record whose stored names fail
 * isSafeStoredName, so every path built later comes only from names this class made. Readers work
 * on copies and answer empty, zero or nullopt for unknown ids. Writers find their target through
 * space and patientRef, which throw StorageError, change the record in memory, then rewrite the
 * whole patients.json through save. File bytes reach the disk before the record that points at
 * them is saved, and are removed only after that record is gone.
 */
#include "practice_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace {
// One per user folder; it holds the user id itself, because the folder name is only derived from
// it.
const QString kPatientsFile = QStringLiteral("patients.json");

// Case-insensitive last name, then first name, then id, so that two "Smith, Ann" still come out in
// the same order on every call.
bool patientOrder(const PatientRecord &a, const PatientRecord &b)
{
    if (const int byLast = a.lastName.compare(b.lastName, Qt::CaseInsensitive); byLast != 0)
        return byLast < 0;
    if (const int byFirst = a.firstName.compare(b.firstName, Qt::CaseInsensitive); byFirst != 0)
        return byFirst < 0;
    return a.id < b.id;
}

// By media date, with the id breaking ties so that equal dates keep a fixed order.
bool mediaOrder(const MediaRecord &a, const MediaRecord &b)
{
    if (a.mediaDate != b.mediaDate)
        return a.mediaDate < b.mediaDate;
    return a.id < b.id;
}
} // namespace

// Made absolute once, so that every path built later stays the same even if the working directory
// changes.
PracticeStore::PracticeStore(const QString &dataFolder)
    : m_root(QDir(dataFolder).absolutePath())
{}

// A missing users folder gives an empty list and a true result. `problem` must not be null.
bool PracticeStore::load(QString *problem)
{
    // Cleared first, so a reload never keeps users whose folders have gone; when a later folder
    // fails, the users read before it stay loaded.
    m_users.clear();
    const QDir users(m_root + QStringLiteral("/users"));
    // Name order makes the result repeatable: when two folders carry the same userId, the one that
    // sorts later replaces the other in the map.
    const QStringList folders = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        if (!loadUser(folder, problem))
            return false;
    }
    return true;
}

// Any failure stops the whole load, so a single damaged user space keeps the simulator from
// starting on a half-read folder.
bool PracticeStore::loadUser(const QString &folderName, QString *problem)
{
    const QString path = m_root + QStringLiteral("/users/") + folderName + QLatin1Char('/') + kPatientsFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // The user id comes from the file, not from the folder name; an empty or missing "userId"
    // marks a file that save did not write.
    const QString userId = document.object().value(QStringLiteral("userId")).toString();
    if (!document.isObject() || userId.isEmpty()) {
        *problem = QStringLiteral("%1 is not a user space written by this simulator").arg(path);
        return false;
    }
    // The folder name as found on disk is kept, so later saves go back to that same folder even if
    // userFolderNameFor would now give another name.
    UserSpace space{folderName, {}};
    const QJsonArray patients = document.object().value(QStringLiteral("patients")).toArray();
    for (const QJsonValue &value : patients) {
        std::optional<PatientRecord> patient = PatientRecord::fromStorage(value.toObject());
        // Stored names are later joined into paths, so a name with a slash, a leading dot or "..",
        // or any other character outside the pattern, rejects the file.
        const bool safe = patient && isSafeStoredName(patient->storedName) &&
                          std::all_of(patient->media.cbegin(), patient->media.cend(),
                                      [](const MediaRecord &m) { return isSafeStoredName(m.storedName); });
        if (!safe) {
            *problem = QStringLiteral("%1 holds a damaged patient record").arg(path);
            return false;
        }
        space.patients.append(*patient);
    }
    m_users.insert(userId, space);
    return true;
}

bool PracticeStore::hasUser(const QString &userId) const
{
    return m_users.contains(userId);
}

// Writes patients.json at once, so a user created with no patients is still found after a restart.
// Returns false, and writes nothing, for a user that already exists.
bool PracticeStore::ensureUser(const QString &userId)
{
    if (m_users.contains(userId))
        return false;
    m_users.insert(userId, UserSpace{userFolderNameFor(userId), {}});
    save(userId);
    return true;
}

QList<PatientRecord> PracticeStore::patients(const QString &userId) const
{
    // value() copies the list, or yields an empty one for an unknown user; the stored list stays
    // in insertion order and only the copy is sorted.
    QList<PatientRecord> sorted = m_users.value(userId).patients;
    std::sort(sorted.begin(), sorted.end(), patientOrder);
    return sorted;
}

std::optional<PatientRecord> PracticeStore::patient(const QString &userId, const QString &patientId) const
{
    const PatientRecord *const found = findPatient(userId, patientId);
    return found ? std::optional<PatientRecord>(*found) : std::nullopt;
}

std::optional<MediaRecord> PracticeStore::medium(const QString &userId, const QString &patientId,
                                                 const QString &mediaId) const
{
    const PatientRecord *const owner = findPatient(userId, patientId);
    if (!owner)
        return std::nullopt;
    const auto found = std::find_if(owner->media.cbegin(), owner->media.cend(),
                                    [&](const MediaRecord &m) { return m.id == mediaId; });
    return found != owner->media.cend() ? std::optional<MediaRecord>(*found) : std::nullopt;
}

QList<MediaRecord> PracticeStore::media(const QString &userId, const QString &patientId) const
{
    const PatientRecord *const owner = findPatient(userId, patientId);
    QList<MediaRecord> sorted = owner ? owner->media : QList<MediaRecord>();
    std::sort(sorted.begin(), sorted.end(), mediaOrder);
    return sorted;
}

// Empty when the user, patient or medium is unknown; otherwise
// m_root/users/<folder>/media/<patient stored name>/<medium stored name>.
QString PracticeStore::mediaFilePath(const QString &userId, const QString &patientId,
                                     const QString &mediaId) const
{
    const PatientRecord *const owner = findPatient(userId, patientId);
    const std::optional<MediaRecord> found = medium(userId, patientId, mediaId);
    if (!owner || !found)
        return {};
    return mediaPath(m_users.value(userId), *owner) + QLatin1Char('/') + found->storedName;
}

// An unknown user counts as zero, because value() yields an empty UserSpace.
int PracticeStore::patientCount(const QString &userId) const
{
    return static_cast<int>(m_users.value(userId).patients.size());
}

int PracticeStore::mediaCount(const QString &userId) const
{
    int count = 0;
    for (const PatientRecord &patient : m_users.value(userId).patients)
        count += static_cast<int>(patient.media.size());
    return count;
}

// Throws StorageError for an unknown user before anything is changed.
PatientRecord PracticeStore::addPatient(const QString &userId, const QString &firstName,
                                        const QString &lastName, const QDateTime &when, const QString &id)
{
    UserSpace &target = space(userId);
    PatientRecord patient;
    // A given id is used as it stands; an empty one becomes a fresh UUID.
    patient.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
    patient.firstName = firstName;
    patient.lastName = lastName;
    patient.lastModifiedDate = when;
    // A bare UUID with no extension; it names the patient's media folder, which is only created
    // with the first medium.
    patient.storedName = newStoredName({});
    target.patients.append(patient);
    save(userId);
    return patient;
}

PatientRecord PracticeStore::renamePatient(const QString &userId, const QString &patientId,
                                           const QString &firstName, const QString &lastName,
                                           const QDateTime &when)
{
    PatientRecord &patient = patientRef(space(userId), patientId);
    patient.firstName = firstName;
    patient.lastName = lastName;
    patient.lastModifiedDate = when;
    save(userId);
    return patient;
}

PatientRecord PracticeStore::removePatient(const QString &userId, const QString &patientId)
{
    UserSpace &target = space(userId);
    // Copied before removeIf, because the reference would point into the list being changed.
    const PatientRecord removed = patientRef(target, patientId);
    target.patients.removeIf([&](const PatientRecord &p) { return p.id == patientId; });
    // The record is saved away before the folder is deleted: if save throws, the patient and its
    // files are both still there.
    save(userId);
    QDir(mediaPath(target, removed)).removeRecursively();
    return removed;
}

// Throws on the first folder or file that cannot be written; patients.json is then left as it was,
// while files already written stay on disk.
void PracticeStore::addPatientsInBulk(const QString &userId, QList<PatientRecord> patients,
                                      const QByteArray &picture)
{
    UserSpace &target = space(userId);
    for (PatientRecord &patient : patients) {
        // `patients` is a copy, so stored names are assigned here even for records that arrive
        // with one of their own.
        patient.storedName = newStoredName({});
        if (patient.media.isEmpty())
            continue;
        const QString folder = mediaPath(target, patient);
        if (!QDir().mkpath(folder))
            throw StorageError(QStringLiteral("cannot create %1").arg(folder).toStdString());
        for (MediaRecord &medium : patient.media) {
            // Made from the medium id, so "scan.JPG" is stored as "<uuid>.jpg" and keeps an
            // extension that opens by hand.
            medium.storedName = newStoredName(medium.id);
            medium.size = picture.size();
            // A plain write: the synced one of writeFile costs milliseconds per file, and a seed
            // interrupted half-way is simply made again.
            QFile file(folder + QLatin1Char('/') + medium.storedName);
            if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
                throw StorageError(QStringLiteral("cannot write %1: %2")
                                       .arg(file.fileName(), file.errorString())
                                       .toStdString());
        }
    }
    // Appended only once every file is written, so an exception above leaves the in-memory list
    // untouched.
    target.patients.append(patients);
    save(userId);
}

MediaRecord PracticeStore::addMedium(const QString &userId, const QString &patientId, const QString &wantedId,
                                     const QString &mimeType, const QByteArray &bytes,
                                     const QDateTime &mediaDate, const QDateTime &when)
{
    UserSpace &target = space(userId);
    PatientRecord &patient = patientRef(target, patientId);
    MediaRecord medium;
    // With "photo.jpg" already taken, the medium is stored as "photo (2).jpg".
    medium.id = uniqueMediaId(patient, wantedId);
    medium.storedName = newStoredName(medium.id);
    medium.mimeType = mimeType;
    medium.size = bytes.size();
    medium.mediaDate = mediaDate;
    const QString folder = mediaPath(target, patient);
    if (!QDir().mkpath(folder))
        throw StorageError(QStringLiteral("cannot create %1").arg(folder).toStdString());
    // The bytes go to disk before the record is appended: if writeFile throws, the patient lists
    // nothing that points at a missing file.
    writeFile(folder + QLatin1Char('/') + medium.storedName, bytes);
    patient.media.append(medium);
    patient.lastModifiedDate = when;
    save(userId);
    return medium;
}

// Throws StorageError for an unknown user, patient or medium before any byte is written.
MediaRecord PracticeStore::replaceMedium(const QString &userId, const QString &patientId,
                                         const QString &mediaId, const QByteArray &bytes,
                                         const QDateTime &when)
{
    UserSpace &target = space(userId);
    PatientRecord &patient = patientRef(target, patientId);
    const auto found = std::find_if(patient.media.begin(), patient.media.end(),
                                    [&](const MediaRecord &m) { return m.id == mediaId; });
    if (found == patient.media.end())
        throw StorageError("replaceMedium: unknown medium");
    // The stored name, and so the path, stays the same; renditions cached under that name are left
    // for the caller to drop.
    writeFile(mediaPath(target, patient) + QLatin1Char('/') + found->storedName, bytes);
    found->size = bytes.size();
    // Copied after the size update, so the caller gets the record as it now stands.
    const MediaRecord replaced = *found;
    patient.lastModifiedDate = when;
    save(userId);
    return replaced;
}

// Throws StorageError for an unknown user, patient or medium before anything is changed.
MediaRecord PracticeStore::removeMedium(const QString &userId, const QString &patientId,
                                        const QString &mediaId, const QDateTime &when)
{
    UserSpace &target = space(userId);
    PatientRecord &patient = patientRef(target, patientId);
    const auto found = std::find_if(patient.media.cbegin(), patient.media.cend(),
                                    [&](const MediaRecord &m) { return m.id == mediaId; });
    if (found == patient.media.cend())
        throw StorageError("removeMedium: unknown medium");
    // Copied before erase, which invalidates `found`.
    const MediaRecord removed = *found;
    patient.media.erase(found);
    patient.lastModifiedDate = when;
    save(userId);
    // Removed only after the record is saved; the result of the remove is not checked.
    QFile::remove(mediaPath(target, patient) + QLatin1Char('/') + removed.storedName);
    return removed;
}

// For example, "Dr Smith/2" gives "Dr_Smith_2-" followed by the first 12 hex characters of the
// SHA-256 of the whole id.
QString PracticeStore::userFolderNameFor(const QString &userId)
{
    // Readable for whoever browses the data folder, unique and harmless thanks to the hash.
    QString readable;
    // Only the first 40 characters give the readable part; the hash still covers the whole id, so
    // ids that share a prefix get different folders.
    for (const QChar c : userId.left(40)) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                           c == QLatin1Char('_') || c == QLatin1Char('.');
        readable.append(plain ? c : QLatin1Char('_'));
    }
    // A leading dot would make a hidden folder, or "." and ".." would name the current or parent
    // one; "..x" becomes "__x".
    while (readable.startsWith(QLatin1Char('.')))
        readable.replace(0, 1, QLatin1Char('_'));
    const QByteArray hash =
        QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return readable + QLatin1Char('-') + QString::fromLatin1(hash);
}

bool PracticeStore::isSafeStoredName(const QString &name)
{
    // First character a letter or digit, then letters, digits or hyphens, then at most one
    // extension of 1 to 8 lowercase letters or digits: no slash, no leading dot, no "..".
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9-]*(\\.[a-z0-9]{1,8})?$"));
    return safe.match(name).hasMatch();
}

// Every name it makes passes isSafeStoredName: the UUID holds only hex digits and hyphens, and the
// extension is lowercased.
QString PracticeStore::newStoredName(const QString &fileName)
{
    // The extension is kept only when it is plain, so that the files open easily by hand.
    static const QRegularExpression plainExtension(QStringLiteral("\\.([A-Za-z0-9]{1,8})$"));
    const QRegularExpressionMatch match = plainExtension.match(fileName);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // "Scan.JPG" gives "<uuid>.jpg", "archive.tar.gz" gives "<uuid>.gz", and "notes" or a
    // nine-character extension gives the bare UUID.
    return match.hasMatch() ? uuid + QLatin1Char('.') + match.captured(1).toLower() : uuid;
}

// Ids only need to be unique within one patient; two patients may hold the same id.
QString PracticeStore::uniqueMediaId(const PatientRecord &patient, const QString &wantedId)
{
    const auto taken = [&](const QString &id) {
        return std::any_of(patient.media.cbegin(), patient.media.cend(),
                           [&](const MediaRecord &m) { return m.id == id; });
    };
    if (!taken(wantedId))
        return wantedId;
    // dot > 0 keeps a name that starts with its only dot whole: ".jpg" gives ".jpg (2)", "scan"
    // gives "scan (2)".
    const qsizetype dot = wantedId.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? wantedId.left(dot) : wantedId;
    const QString extension = dot > 0 ? wantedId.mid(dot) : QString();
    // Counts up from 2 until a free id turns up, so "photo (2).jpg" taken as well gives "photo
    // (3).jpg".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
        if (!taken(candidate))
            return candidate;
    }
}

QString PracticeStore::userPath(const UserSpace &space) const
{
    return m_root + QStringLiteral("/users/") + space.folderName;
}

QString PracticeStore::mediaPath(const UserSpace &space, const PatientRecord &patient) const
{
    return userPath(space) + QStringLiteral("/media/") + patient.storedName;
}

// The writers' only lookup of a user; an unknown id throws instead of creating an entry the way
// operator[] would.
PracticeStore::UserSpace &PracticeStore::space(const QString &userId)
{
    const auto found = m_users.find(userId);
    if (found == m_users.end())
        throw StorageError("unknown user space");
    return *found;
}

PatientRecord &PracticeStore::patientRef(UserSpace &space, const QString &patientId)
{
    const auto found = std::find_if(space.patients.begin(), space.patients.end(),
                                    [&](const PatientRecord &p) { return p.id == patientId; });
    if (found == space.patients.end())
        throw StorageError("unknown patient");
    return *found;
}

// The pointer aims into m_users and holds only until the next change to that user's list.
const PatientRecord *PracticeStore::findPatient(const QString &userId, const QString &patientId) const
{
    const auto user = m_users.constFind(userId);
    if (user == m_users.cend())
        return nullptr;
    const auto found = std::find_if(user->patients.cbegin(), user->patients.cend(),
                                    [&](const PatientRecord &p) { return p.id == patientId; });
    return found != user->patients.cend() ? &*found : nullptr;
}

// Rewrites the whole user space on every change, so its cost grows with the number of patients;
// addPatientsInBulk saves once for this reason.
void PracticeStore::save(const QString &userId) const
{
    // value() hands back a copy, so the document is built from a snapshot of the user space.
    const UserSpace &saved = m_users.value(userId);
    const QString folder = userPath(saved);
    if (!QDir().mkpath(folder))
        throw StorageError(QStringLiteral("cannot create %1").arg(folder).toStdString());
    QJsonArray patients;
    for (const PatientRecord &patient : saved.patients)
        patients.append(patient.toStorage());
    const QJsonObject document{{QStringLiteral("userId"), userId}, {QStringLiteral("patients"), patients}};
    writeFile(folder + QLatin1Char('/') + kPatientsFile,
              QJsonDocument(document).toJson(QJsonDocument::Indented));
}

// Throws StorageError on any failed step (open, short write or commit), naming the path and Qt's
// error text.
void PracticeStore::writeFile(const QString &path, const QByteArray &bytes)
{
    // Written aside and renamed, so that a stop in the middle leaves the previous version whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StorageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}
