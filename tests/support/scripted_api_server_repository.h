/*
 * An IApiServerRepository whose answers a test supplies. getPatients and getMedias answer through
 * the two public std::function fields. Every other override ends in unscripted(), which throws
 * std::logic_error, and so do those two when their field is empty.
 */
#pragma once

#include "features/api_server/domain/repositories/i_api_server_repository.h"

#include <functional>
#include <stdexcept>

// A practice server whose answers a test writes itself, for records the simulator never sends
// (a malformed date, a type the client must leave out). Every operation not scripted fails.
class ScriptedApiServerRepository final : public IApiServerRepository
{
public:
    // It is called on every getPatients, so a test can change the answer between calls. Left
    // empty, the call fails.
    std::function<QList<PatientModel>()> patients;
    // The same rule applies to getMedias; both of its ids are ignored.
    std::function<QList<MediaModel>()> medias;

    QCoro::Task<QList<PatientModel>> getPatients(QString) override
    {
        // The throw happens inside the coroutine, so the caller meets it when awaiting the task,
        // not when calling the method.
        co_return patients ? patients() : unscripted<QList<PatientModel>>();
    }
    QCoro::Task<QList<MediaModel>> getMedias(QString, QString) override
    {
        co_return medias ? medias() : unscripted<QList<MediaModel>>();
    }

    // unscripted<void>() never returns, so this co_return only makes the coroutine throw.
    QCoro::Task<> initUser(QString) override { co_return unscripted<void>(); }
    QCoro::Task<StatusModel> getStatus() override { co_return unscripted<StatusModel>(); }
    QCoro::Task<StatusModel> getStatusWithIp(QString) override { co_return unscripted<StatusModel>(); }
    QCoro::Task<PatientModel> createPatient(QString, QString, QString) override
    {
        co_return unscripted<PatientModel>();
    }
    QCoro::Task<PatientModel> updatePatient(QString, QString, QString, QString) override
    {
        co_return unscripted<PatientModel>();
    }
    QCoro::Task<> deletePatient(QString, QString) override { co_return unscripted<void>(); }
    QCoro::Task<MediaModel> uploadMedia(QByteArray, QString, QString, QString) override
    {
        co_return unscripted<MediaModel>();
    }
    QCoro::Task<MediaModel> uploadEditedMedia(QByteArray, QString, QString, QString) override
    {
        co_return unscripted<MediaModel>();
    }
    QCoro::Task<> deleteMedia(QString, QString, QString) override { co_return unscripted<void>(); }
    QCoro::Task<QByteArray> getRaw(QString, QString, QString) override { co_return unscripted<QByteArray>(); }
    QCoro::Task<QByteArray> getPreview(QString, QString, QString) override
    {
        co_return unscripted<QByteArray>();
    }
    // This method is not a coroutine, so the exception leaves the call itself.
    QString getThumbnailUrl(const QString &, const QString &, const QString &) override
    {
        return unscripted<QString>();
    }
    QString getRawUrl(const QString &, const QString &, const QString &) override
    {
        return unscripted<QString>();
    }
    QString getPreviewUrl(const QString &, const QString &, const QString &) override
    {
        return unscripted<QString>();
    }
    QCoro::Task<> notifyPatientOpened(QString, QString) override { co_return unscripted<void>(); }
    QCoro::Task<> notifyPatientClosed(QString) override { co_return unscripted<void>(); }
    QCoro::Task<UserStatsModel> getUserStats(QString) override { co_return unscripted<UserStatsModel>(); }

private:
    // This never returns a T. The template parameter only lets each override name its own result
    // type.
    template <typename T> static T unscripted()
    {
        throw std::logic_error("operation not scripted in this test");
    }
};
