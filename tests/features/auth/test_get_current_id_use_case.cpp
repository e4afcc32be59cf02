/*
 * Checks how GetCurrentIdUseCase picks the user id sent with server calls, trying in turn the demo
 * data mode, the id held by CurrentUserService, the forced-id file read by GetForcedUserIdUseCase,
 * and the e-mail of the user signed in to the repository. Each table row builds fresh
 * collaborators around a temporary folder and writes the forced file only when its column is
 * non-empty. When no source gives an id, execute throws NotAuthenticatedException. A second test
 * checks that reading the forced file logs its use once and keeps the id out of the log.
 */
#include "core/config/app_session_config.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/i_auth_repository.h"
#include "features/auth/domain/not_authenticated_exception.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QTemporaryDir>

namespace {

// Only who is signed in matters here.
class SignedInRepository final : public IAuthRepository
{
public:
    // Left unset, it means nobody is signed in; the uid getter and the e-mail getter both return
    // this same value.
    std::optional<QString> email;

    QCoro::Task<> login(QString, QString) override { co_return; }
    QCoro::Task<bool> loginWithSavedToken() override { co_return false; }
    QCoro::Task<> logout() override { co_return; }
    std::optional<QString> getCurrentUserUid() const override { return email; }
    std::optional<QString> getCurrentUserEmail() const override { return email; }
};

} // namespace

// The user id of server calls: first match of demo, current user, forced file, signed-in e-mail.
class TestGetCurrentIdUseCase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QByteArray>("forcedFile"); // empty: no file
        QTest::addColumn<bool>("forcedAllowed");
        QTest::addColumn<QString>("signedInEmail");
        QTest::addColumn<QString>("expected"); // empty: NotAuthenticatedException

        // Demo mode returns "demo-local" even though every later source would also give an id.
        QTest::newRow("demo wins over a signed-in user")
            << true << "a@cabinet.fr" << QByteArray("forced") << true << "b@cabinet.fr"
            << "demo-local";
        QTest::newRow("current user id")
            << false << "a@cabinet.fr" << QByteArray("forced") << true << "b@cabinet.fr"
            << "a@cabinet.fr";
        // The file content is returned untrimmed, so the trailing newline is part of the id.
        QTest::newRow("forced file keeps its line break")
            << false << "" << QByteArray("forcé@cabinet.fr\n") << true << "b@cabinet.fr"
            << "forcé@cabinet.fr\n";
        // With forcedAllowed false, the existing file is not consulted and the signed-in e-mail
        // wins.
        QTest::newRow("forced file ignored when not allowed")
            << false << "" << QByteArray("forced") << false << "b@cabinet.fr"
            << "b@cabinet.fr";
        QTest::newRow("signed-in e-mail") << false << "" << QByteArray() << true << "b@cabinet.fr"
                                          << "b@cabinet.fr";
        // Every source is empty here, and the empty expected column selects the exception branch
        // below.
        QTest::newRow("nobody") << false << "" << QByteArray() << true << ""
                                << "";
    }

    void order()
    {
        QFETCH(bool, demo);
        QFETCH(QString, current);
        QFETCH(QByteArray, forcedFile);
        QFETCH(bool, forcedAllowed);
        QFETCH(QString, signedInEmail);
        QFETCH(QString, expected);

        QTemporaryDir folder;
        // The path is passed to GetForcedUserIdUseCase even when no file is written, so a missing
        // file must count as no forced id.
        const QString path = folder.filePath(GetForcedUserIdUseCase::fileName);
        if (!forcedFile.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(forcedFile);
        }
        auto session = std::make_shared<AppSessionConfig>();
        session->setDataMode(demo ? AppDataMode::demo : AppDataMode::live);
        auto currentUser = std::make_shared<CurrentUserService>();
        // Most rows set an empty string here, so an empty current id must be treated as absent
        // rather than returned.
        currentUser->setCurrentUserId(current);
        auto repository = std::make_shared<SignedInRepository>();
        if (!signedInEmail.isEmpty())
            repository->email = signedInEmail;
        auto log = std::make_shared<RecordingLogRepository>();
        const GetCurrentIdUseCase useCase(session,
                                          std::make_shared<GetForcedUserIdUseCase>(forcedAllowed, log, path),
                                          currentUser, repository);

        if (expected.isEmpty()) {
            try {
                useCase.execute();
                QFAIL("no exception");
            } catch (const NotAuthenticatedException &error) {
                QCOMPARE(error.toString(),
                         QStringLiteral("Il semblerait que vous n'êtes pas connecté.\n"
                                        "Merci de vous déconnecter et vous connecter à nouveau."));
            }
            return;
        }
        QCOMPARE(useCase.execute(), expected);
    }

    // Its use is logged once, and never with the id.
    void forcedFileUseLoggedOnceWithoutTheId()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(GetForcedUserIdUseCase::fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret-id");
        file.close();
        auto log = std::make_shared<RecordingLogRepository>();
        const GetForcedUserIdUseCase useCase(true, log, file.fileName());
        QCOMPARE(useCase.getForcedUserId(), std::optional<QString>(QStringLiteral("secret-id")));
        QCOMPARE(useCase.getForcedUserId(), std::optional<QString>(QStringLiteral("secret-id")));
        // Two reads give one entry: the use is logged on the first read only, and that entry's
        // message must not contain the id.
        QCOMPARE(log->entries.size(), 1);
        QVERIFY(!log->entries.first().message.contains(QStringLiteral("secret-id")));
    }
};

VELTARO_TEST_MAIN(TestGetCurrentIdUseCase)
#include "test_get_current_id_use_case.moc"
