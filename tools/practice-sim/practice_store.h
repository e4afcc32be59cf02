#pragma once

#include "media_record.h"
#include "patient_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// The practices' data: user spaces, their patients and pictures, kept in the data folder and
// written after every change so that a restart with the same folder finds everything again.
//
// Layout: users/<user folder>/patients.json and users/<user folder>/media/<patient folder>/<file>.
// Folder and file names are made here (a readable prefix plus a hash for users, UUIDs for the
// rest); nothing a client sends is ever used as a path.
class PracticeStore
{
public:
    class StorageError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit PracticeStore(const QString &dataFolder);

    // Reads every user space of the data folder; false, with the reason, when one is unreadable.
    bool load(QString *problem);

    QString dataFolder() const { return m_root; }

    bool hasUser(const QString &userId) const;
    // True when the user space did not exist and was created now.
    bool ensureUser(const QString &userId);

    // Sorted by last name, then first name.
    QList<PatientRecord> patients(const QString &userId) const;
    std::optional<PatientRecord> patient(const QString &userId, const QString &patientId) const;
    std::optional<MediaRecord> medium(const QString &userId, const QString &patientId,
                                      const QString &mediaId) const;
    // Sorted by date.
    QList<MediaRecord> media(const QString &userId, const QString &patientId) const;
    QString mediaFilePath(const QString &userId, const QString &patientId, const QString &mediaId) const;
    int patientCount(const QString &userId) const;
    int mediaCount(const QString &userId) const;

    // The calls below expect the user (and patient, medium) to exist and throw StorageError when
    // the disk refuses a write.
    PatientRecord addPatient(const QString &userId, const QString &firstName, const QString &lastName,
                             const QDateTime &when, const QString &id = {});
    PatientRecord renamePatient(const QString &userId, const QString &patientId, const QString &firstName,
                                const QString &lastName, const QDateTime &when);
    PatientRecord removePatient(const QString &userId, const QString &patientId);
    // Adds `patients` with their media in a single write of the user space, every medium stored
    // with `picture` as its file: a practice of thousands of patients takes a second, where one
    // write per change would take minutes. Stored names and sizes are made here; the ids given
    // must be unique and not taken yet.
    void addPatientsInBulk(const QString &userId, QList<PatientRecord> patients, const QByteArray &picture);

    // Stores `bytes` under `wantedId`, or under "name (2).ext", "name (3).ext", … when the patient
    // already has a medium of that id; touches the patient.
    MediaRecord addMedium(const QString &userId, const QString &patientId, const QString &wantedId,
                          const QString &mimeType, const QByteArray &bytes, const QDateTime &mediaDate,
                          const QDateTime &when);
    // Replaces the bytes; id, type and date stay. Touches the patient.
    MediaRecord replaceMedium(const QString &userId, const QString &patientId, const QString &mediaId,
                              const QByteArray &bytes, const QDateTime &when);
    // Touches the patient.
    MediaRecord removeMedium(const QString &userId, const QString &patientId, const QString &mediaId,
                             const QDateTime &when);

private:
    struct UserSpace
    {
        QString folderName;
        QList<PatientRecord> patients;
    };

    static QString userFolderNameFor(const QString &userId);
    static bool isSafeStoredName(const QString &name);
    static QString newStoredName(const QString &fileName);
    static QString uniqueMediaId(const PatientRecord &patient, const QString &wantedId);

    QString userPath(const UserSpace &space) const;
    QString mediaPath(const UserSpace &space, const PatientRecord &patient) const;
    UserSpace &space(const QString &userId);
    PatientRecord &patientRef(UserSpace &space, const QString &patientId);
    const PatientRecord *findPatient(const QString &userId, const QString &patientId) const;
    bool loadUser(const QString &folderName, QString *problem);
    void save(const QString &userId) const;
    static void writeFile(const QString &path, const QByteArray &bytes);

    QString m_root;
    QHash<QString, UserSpace> m_users;
};
