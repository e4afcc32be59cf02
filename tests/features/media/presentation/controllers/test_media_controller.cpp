/*
 * Integration tests of MediaController against a simulated practice server that initTestCase
 * starts once for the class. Each test creates its own patient and uploads JPEG pictures through
 * the real use cases from the service locator. It then drives the controller with scripted file
 * dialogs, a launcher that only records, and a thumbnail factory that records what it was asked
 * for. Modal dialogs are answered by answerLater, which polls the event loop for the visible box
 * and clicks it while awaitTask waits on the controller's coroutine. The checks compare written
 * files, the clipboard, toasts, log entries, the shared media list and what the server still
 * holds.
 */
#include "core/di/service_locator.h"
#include "core/presentation/controllers/loading_dialog_controller.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/loading_dialog.h"
#include "core/presentation/widgets/toast_host.h"
#include "core/services/file_system_service.h"
#include "core/services/i_file_dialog_service.h"
#include "core/services/i_process_launcher.h"
#include "core/state/state_scope.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/media_application_service.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/download_media_preview_use_case.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/domain/usecases/upload_media_use_case.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/services/media_clipboard_service.h"
#include "features/media/presentation/widgets/delete_media_dialog.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The pickers as a test answers them, with what they were asked.
class ScriptedFileDialogs final : public IFileDialogService
{
public:
    // std::nullopt stands for a cancelled dialog; tests set these before the controller call that
    // opens the picker.
    std::optional<QString> saveAnswer;
    std::optional<QString> folderAnswer;
    // Each call appends, so a test checks both how many dialogs opened and with which title or
    // proposed name.
    QStringList saveTitles;
    QStringList proposedNames;
    QStringList folderTitles;
    // The media's bytes requests the server had seen when the save dialog opened.
    std::function<void()> onSaveDialog;

    QCoro::Task<std::optional<QString>> saveFilePath(QString title, QString proposedFileName) override
    {
        saveTitles.append(title);
        proposedNames.append(proposedFileName);
        // The hook runs before the answer is given, which lets singleDownload count the raw
        // requests made by the time the dialog opened.
        if (onSaveDialog)
            onSaveDialog();
        const std::optional<QString> answer = saveAnswer;
        co_return answer;
    }

    QCoro::Task<std::optional<QString>> directoryPath(QString title) override
    {
        folderTitles.append(title);
        const std::optional<QString> answer = folderAnswer;
        co_return answer;
    }

    // Opening files is not scripted: it always answers as cancelled.
    QCoro::Task<std::optional<QStringList>> openFilePaths(QString, QStringList) override
    {
        co_return std::nullopt;
    }
};

// Starts nothing: writes down what the file manager would have been asked to show.
class RecordingLauncher final : public IProcessLauncher
{
public:
    QList<QStringList> started;
    void startDetached(const QString &program, const QStringList &arguments) override
    {
        // The program comes first and the arguments follow, so started.first().mid(1) gives only
        // the arguments.
        started.append(QStringList{program} + arguments);
    }
    // run starts nothing and reports 0.
    QCoro::Task<int> run(const QString &, const QStringList &) override { co_return 0; }
};

QByteArray jpegPicture(const QColor &colour, const QString &text)
{
    // The picture is drawn with a colour and text chosen by the caller, so uploads made with
    // different names and hues get different bytes and byte comparisons can tell the media apart.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    // The QPainter is a temporary destroyed at the end of this statement, which ends painting
    // before the image is saved.
    QPainter(&image).drawText(20, 40, text);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Preview bytes come from the server and are not known to the test, so only their readability as
// JPEG is checked, through a valid size from Qt's JPEG reader.
bool isJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "JPEG").size().isValid();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a comparison fails instead of
    // aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY in a void helper returns only from the helper on failure; the calling test goes on
    // and fails on a later comparison.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A media the server never had: every request about it fails with 404.
MediaEntity absentMedia()
{
    // The messages the tests expect name this media "absent".
    return MediaEntity(u"absent.jpg"_s, QDateTime::currentDateTimeUtc(), u"image/jpeg"_s, 1000);
}

QStringList ids(const QList<MediaEntity> &medias)
{
    QStringList result;
    for (const MediaEntity &media : medias)
        result.append(media.id());
    // Sorted, so comparisons do not depend on server or list order.
    std::sort(result.begin(), result.end());
    return result;
}

// Runs `answer` on the event loop until it reports that it found what to click (bounded).
void answerLater(QObject *owner, std::function<bool()> answer)
{
    // The timer is parented to owner, so it dies with the window even if nothing is ever found; it
    // polls every 20 ms and gives up after 501 rounds, about 10 seconds.
    auto *timer = new QTimer(owner);
    // The counter lives behind a shared_ptr because the lambda is not mutable and captures by
    // value.
    auto rounds = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, rounds, answer = std::move(answer)] {
        if (answer() || ++*rounds > 500)
            timer->deleteLater();
    });
    timer->start(20);
}

template <typename T> T *visibleChild(QWidget *window, const QString &name = {})
{
    // findChildren searches recursively; taking the first visible match skips hidden leftovers.
    for (T *child : window->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

} // namespace

class TestMediaController : public QObject
{
    Q_OBJECT
private:
    // One server process serves all tests; rawRequests reads its request log.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Shared by the registry and the controller; init clears it so each test sees only its own
    // entries.
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    std::shared_ptr<RecordingLauncher> m_launcher;
    // Owns the page and the toast host as children, so resetting it in cleanup removes them and
    // any dialogs left on it.
    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
    ToastHost *m_toasts = nullptr;
    std::shared_ptr<MediaController> m_controller;
    // Filled by the thumbnail factory given to the controller in init.
    QList<std::pair<QString, QString>> m_thumbnailsAsked; // media id, patient id
    // Numbers the patients so each test's patient gets a distinct name.
    int m_patientCount = 0;

    const QString userId = PracticeSimProcess::sampleUserId;

    StateScope &scope() { return *sl().get<StateScope>(); }

    // A patient of its own for each test, with pictures uploaded under these file names.
    std::pair<PatientEntity, QList<MediaEntity>> patientWith(const QStringList &fileNames)
    {
        // qFatal stops the whole run, since no later step of a test can work without its patient
        // or its pictures.
        const auto patient = awaitTask(sl().get<CreatePatientUseCase>()->execute(
            u"Test"_s, u"Patient %1"_s.arg(++m_patientCount), userId));
        if (!patient.succeeded())
            qFatal("patient not created");
        QList<MediaEntity> medias;
        int index = 0;
        for (const QString &fileName : fileNames) {
            const auto uploaded = awaitTask(sl().get<UploadMediaUseCase>()->execute(
                jpegPicture(QColor::fromHsv(40 * index++, 160, 200), fileName), fileName, patient.value->id(),
                userId));
            if (!uploaded.succeeded())
                qFatal("media not uploaded");
            medias.append(*uploaded.value);
        }
        return {*patient.value, medias};
    }

    QByteArray rawBytes(const MediaEntity &media, const PatientEntity &patient)
    {
        // An empty array on failure lets comparisons fail instead of throwing.
        return awaitTask(sl().get<DownloadMediaRawUseCase>()->execute(media, patient.id(), userId))
            .value.value_or(QByteArray());
    }

    QList<MediaEntity> serverMedias(const PatientEntity &patient)
    {
        return awaitTask(sl().get<GetMediasUseCase>()->forPatient(patient.id(), userId))
            .value.value_or(QList<MediaEntity>());
    }

    // The patient's shared media list once loaded.
    std::shared_ptr<MediaListNotifier> loadedList(const PatientEntity &patient)
    {
        const auto list = scope().read(mediaListNotifierProvider(), patient.id());
        // Waits up to 10 seconds; on timeout it only warns and returns the list, so the test fails
        // on its own comparison.
        if (!QTest::qWaitFor([&list] { return !list->state().isLoading(); }, 10000))
            qWarning("the media list is still loading");
        return list;
    }

    int rawRequests(const MediaEntity &media, const PatientEntity &patient)
    {
        const QUrl url(sl().get<GetMediaUrlUseCase>()->getRawUrl(media, patient.id(), userId));
        // Counts the requests logged as GET of the raw URL's fully encoded path, the form in which
        // the server records them.
        return int(m_sim->requestLog().count(u"GET "_s + url.path(QUrl::FullyEncoded)));
    }

    // Only this test's toasts, since init builds a new window each time.
    QList<ErrorToast *> errorToasts() const { return m_window->findChildren<ErrorToast *>(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        // Every use case below is reached through sl(), so the registry must be filled before any
        // test runs.
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    }

    void init()
    {
        m_log->entries.clear();
        m_dialogs = std::make_shared<ScriptedFileDialogs>();
        m_launcher = std::make_shared<RecordingLauncher>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        m_page = new QWidget(m_window.get());
        m_toasts = new ToastHost(m_window.get());
        // The window is shown so that visibleChild can find dialogs: isVisible is false for
        // widgets of a hidden window.
        m_window->show();
        m_thumbnailsAsked.clear();
        // The file system service gets the recording launcher, so opening the destination folder
        // is recorded instead of started.
        auto fileSystem =
            std::make_shared<FileSystemService>(m_launcher, PlatformPrograms::forThisPlatform(), m_log);
        m_controller = std::make_shared<MediaController>(
            sl().get<DownloadMediaRawUseCase>(), sl().get<DownloadMediaPreviewUseCase>(),
            sl().get<MediaApplicationService>(), std::make_shared<MediaClipboardService>(), m_dialogs,
            fileSystem, m_log, sl().get<GetCurrentIdUseCase>(),
            [this](const MediaEntity &media, const QString &patientId, QWidget *parent) -> QWidget * {
                m_thumbnailsAsked.append({media.id(), patientId});
                auto *label = new QLabel(parent);
                label->setObjectName(u"testThumbnail"_s);
                return label;
            });
    }

    void cleanup()
    {
        // The controller goes before the window its dialogs and toasts were parented to.
        m_controller.reset();
        m_window.reset();
    }

    void singleDownload_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("raw written over the chosen file") << true << false;
        QTest::newRow("preview written") << false << false;
        QTest::newRow("cancelled after the fetch") << true << true;
    }

    void singleDownload()
    {
        QFETCH(bool, raw);
        QFETCH(bool, cancel);
        const auto [patient, medias] = patientWith({u"IMG_1.jpeg"_s});
        const MediaEntity media = medias.first();
        const PatientEntity owner = patient;
        QTemporaryDir folder;
        const QString target = folder.filePath(u"chosen.jpg"_s);
        writeFile(target, "previous content"); // the user confirmed replacing it in the dialog
        // A nullopt answer simulates cancelling the save dialog after the bytes were fetched.
        m_dialogs->saveAnswer = cancel ? std::nullopt : std::optional(target);
        int requestsWhenAsked = -1;
        m_dialogs->onSaveDialog = [&] { requestsWhenAsked = rawRequests(media, owner); };

        const auto outcome = awaitTask(raw ? m_controller->downloadMediaRaw(media, patient.id(), userId)
                                           : m_controller->downloadMediaPreview(media, patient.id(), userId));

        QVERIFY(outcome.succeeded());
        // true only when a file was written; cancelling still succeeds, with false.
        QCOMPARE(*outcome.value, !cancel);
        QCOMPARE(m_dialogs->saveTitles,
                 QStringList{raw ? u"Télécharger l'image raw"_s : u"Télécharger l'image preview"_s});
        // The upload was named IMG_1.jpeg, yet the proposed name uses .jpg.
        QCOMPARE(m_dialogs->proposedNames, QStringList{u"IMG_1.jpg"_s});
        if (raw)
            QCOMPARE(requestsWhenAsked, 1); // fetched before the dialog opened
        const QByteArray written = fileBytes(target);
        if (cancel)
            QCOMPARE(written, QByteArray("previous content"));
        else if (raw)
            QCOMPARE(written, rawBytes(media, patient));
        else
            QVERIFY(isJpeg(written));
        // Only the chosen file exists afterwards, so no extra or temporary file is left in the
        // folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"chosen.jpg"_s});
        // Neither a write nor a cancel logs anything.
        QVERIFY(m_log->entries.isEmpty());
    }

    void singleDownloadFailureIsLoggedAndThrown()
    {
        const auto [patient, medias] = patientWith({});
        const auto outcome = awaitTask(m_controller->downloadMediaRaw(absentMedia(), patient.id(), userId));
        QVERIFY(!outcome.succeeded());
        QVERIFY(outcome.failureAs<ApiServerException>());
        // The fetch fails first, so the save dialog is never opened.
        QVERIFY(m_dialogs->saveTitles.isEmpty());
        QCOMPARE(m_log->entries.last().message, u"Error downloading media: absent"_s);
    }

    // Two media want IMG_1.jpg, a file of that name is already there, one media fails in between.
    void batchDownloadWritesTheOthersUnderNamesOfTheirOwn()
    {
        // Two uploads both map to IMG_1.jpg, and the colon name tests file name cleanup.
        const auto [patient, medias] = patientWith({u"IMG_1.jpg"_s, u"IMG_1.jpeg"_s, u"Sourire: face.jpg"_s});
        QTemporaryDir folder;
        writeFile(folder.filePath(u"IMG_1.jpg"_s), "kept");
        m_dialogs->folderAnswer = folder.path();
        // The absent media sits second, so the failure falls between successful writes.
        const QList<MediaEntity> selection{medias.at(0), absentMedia(), medias.at(1), medias.at(2)};

        const auto outcome =
            awaitTask(m_controller->downloadSelectedMediaRaws(m_page, patient, selection, userId));

        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, true);
        QCOMPARE(m_dialogs->folderTitles, QStringList{u"Sélectionner le dossier de destination"_s});
        QCOMPARE(fileBytes(folder.filePath(u"IMG_1.jpg"_s)), QByteArray("kept"));
        // The kept file blocks IMG_1.jpg, so numbering starts at (2) and the next clash takes (3),
        // in selection order.
        QCOMPARE(fileBytes(folder.filePath(u"IMG_1 (2).jpg"_s)), rawBytes(medias.at(0), patient));
        QCOMPARE(fileBytes(folder.filePath(u"IMG_1 (3).jpg"_s)), rawBytes(medias.at(1), patient));
        // The server keeps "Sourire: face.jpg"; Windows would refuse the colon.
        QCOMPARE(medias.at(2).name(), u"Sourire: face"_s);
        QCOMPARE(fileBytes(folder.filePath(u"Sourire_ face.jpg"_s)), rawBytes(medias.at(2), patient));
        // The kept file plus the three written; the failing media leaves no file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);

        const QList<ErrorToast *> toasts = errorToasts();
        // One error toast for the single failing media, and the batch still answers true because
        // files were written.
        QCOMPARE(toasts.size(), 1);
        QVERIFY(toasts.first()->copyText().startsWith(u"Erreur lors du téléchargement de absent\n"_s));
        QCOMPARE(m_launcher->started.size(), 1);
        // The folder is opened once, with its native path as the only argument.
        QCOMPARE(m_launcher->started.first().mid(1), QStringList{QDir::toNativeSeparators(folder.path())});
        QVERIFY(std::any_of(m_log->entries.cbegin(), m_log->entries.cend(), [](const auto &entry) {
            return entry.message == u"Error downloading media absent"_s && entry.level == LogLevel::Error;
        }));
    }

    void batchDownloadOfPreviews()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s, u"b.jpg"_s});
        QTemporaryDir folder;
        m_dialogs->folderAnswer = folder.path();
        const auto outcome =
            awaitTask(m_controller->downloadSelectedMediaPreviews(m_page, patient, medias, userId));
        QCOMPARE(outcome.value, std::optional(true));
        QVERIFY(isJpeg(fileBytes(folder.filePath(u"a.jpg"_s))));
        QVERIFY(isJpeg(fileBytes(folder.filePath(u"b.jpg"_s))));
        QVERIFY(errorToasts().isEmpty());
    }

    void batchDownloadWithNothingWritten_data()
    {
        QTest::addColumn<bool>("emptySelection");
        QTest::addColumn<bool>("chooseFolder");
        // folderDialogs and toasts are the expected counts of folder pickers and error toasts for
        // each row.
        QTest::addColumn<int>("folderDialogs");
        QTest::addColumn<int>("toasts");
        QTest::newRow("empty selection: no dialog") << true << true << 0 << 0;
        QTest::newRow("folder dialog cancelled") << false << false << 1 << 0;
        QTest::newRow("every media failed: folder not opened") << false << true << 1 << 1;
    }

    void batchDownloadWithNothingWritten()
    {
        QFETCH(bool, emptySelection);
        QFETCH(bool, chooseFolder);
        QFETCH(int, folderDialogs);
        QFETCH(int, toasts);
        const auto [patient, medias] = patientWith({});
        QTemporaryDir folder;
        if (chooseFolder)
            m_dialogs->folderAnswer = folder.path();
        const QList<MediaEntity> selection = emptySelection ? QList<MediaEntity>() : QList{absentMedia()};

        const auto outcome =
            awaitTask(m_controller->downloadSelectedMediaRaws(m_page, patient, selection, userId));

        // false whenever nothing was written, whether the selection was empty, cancelled or
        // entirely failed.
        QCOMPARE(outcome.value, std::optional(false));
        QCOMPARE(m_dialogs->folderTitles.size(), folderDialogs);
        QCOMPARE(errorToasts().size(), toasts);
        QVERIFY(m_launcher->started.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // Once the screen is gone, the files are still written but nothing is shown for it.
    void batchDownloadAfterTheScreenWentAway()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        QTemporaryDir folder;
        m_dialogs->folderAnswer = folder.path();
        // A page of its own, deleted while the task is pending, while the window and toast host
        // stay alive.
        auto *page = new QWidget(m_window.get());
        auto task =
            m_controller->downloadSelectedMediaRaws(page, patient, {medias.first(), absentMedia()}, userId);
        delete page;
        const auto outcome = awaitTask(std::move(task));
        QCOMPARE(outcome.value, std::optional(true));
        QVERIFY(QFile::exists(folder.filePath(u"a.jpg"_s)));
        // No toast and no folder opened, even with a failing media in the selection.
        QVERIFY(errorToasts().isEmpty());
        QVERIFY(m_launcher->started.isEmpty());
    }

    void batchDeleteStopsAtTheFirstFailure()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
        const auto list = loadedList(patient);
        // The list is loaded first, so the check at the end shows the shared list updated by the
        // deletion.
        QCOMPARE(ids(list->state().value()), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));
        QString askedTitle;
        QString askedText;
        answerLater(m_window.get(), [&] {
            auto *box = visibleChild<QMessageBox>(m_window.get(), u"batchDeleteConfirmation"_s);
            if (!box)
                return false;
            askedTitle = box->windowTitle();
            askedText = box->text();
            box->findChild<QPushButton *>(u"deleteButton"_s)->click();
            return true;
        });

        // a is deleted, absent fails, and c is never tried: both the list and the server keep b
        // and c.
        const QList<MediaEntity> selection{medias.at(0), absentMedia(), medias.at(2)};
        const auto outcome =
            awaitTask(m_controller->deleteSelectedMedias(m_page, patient, scope(), selection, userId));

        QVERIFY(outcome.failureAs<ApiServerException>());
        QCOMPARE(askedTitle, u"Supprimer les médias sélectionnés"_s);
        // The count in the text is the whole selection, the absent media included.
        QCOMPARE(askedText,
                 u"Êtes-vous sûr de vouloir supprimer 3 média(s) ? Cette action est irréversible."_s);
        QCOMPARE(m_log->entries.last().message, u"Error deleting selected medias"_s);
        QCOMPARE(ids(list->state().value()), (QStringList{u"b.jpg"_s, u"c.jpg"_s}));
        QCOMPARE(ids(serverMedias(patient)), (QStringList{u"b.jpg"_s, u"c.jpg"_s}));
    }

    void batchDeleteToTheEnd()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
        const auto list = loadedList(patient);
        answerLater(m_window.get(), [&] {
            auto *box = visibleChild<QMessageBox>(m_window.get(), u"batchDeleteConfirmation"_s);
            if (box)
                box->findChild<QPushButton *>(u"deleteButton"_s)->click();
            return box != nullptr;
        });
        const auto outcome = awaitTask(m_controller->deleteSelectedMedias(
            m_page, patient, scope(), {medias.at(2), medias.at(0)}, userId));
        QCOMPARE(outcome.value, std::optional(true));
        QCOMPARE(ids(list->state().value()), QStringList{u"b.jpg"_s});
        QCOMPARE(ids(serverMedias(patient)), QStringList{u"b.jpg"_s});
    }

    void batchDeleteDeclined_data()
    {
        QTest::addColumn<QString>("answer"); // empty: no dialog expected
        QTest::newRow("Annuler") << u"cancelButton"_s;
        // Escape declines the box like Annuler.
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("empty selection") << QString();
    }

    void batchDeleteDeclined()
    {
        QFETCH(QString, answer);
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        bool asked = false;
        answerLater(m_window.get(), [&] {
            auto *box = visibleChild<QMessageBox>(m_window.get(), u"batchDeleteConfirmation"_s);
            if (!box)
                return false;
            asked = true;
            if (answer == u"escape"_s)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->findChild<QPushButton *>(answer)->click();
            return true;
        });
        // The empty-selection row expects no dialog at all, and false.
        const QList<MediaEntity> selection = answer.isEmpty() ? QList<MediaEntity>() : medias;
        const auto outcome =
            awaitTask(m_controller->deleteSelectedMedias(m_page, patient, scope(), selection, userId));
        QCOMPARE(outcome.value, std::optional(false));
        QCOMPARE(asked, !answer.isEmpty());
        QCOMPARE(ids(serverMedias(patient)), QStringList{u"a.jpg"_s});
    }

    void deleteWithConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Supprimer") << true;
        QTest::newRow("Annuler") << false;
    }

    void deleteWithConfirmation()
    {
        QFETCH(bool, confirm);
        const auto [patient, medias] = patientWith({u"a.jpg"_s, u"b.jpg"_s});
        const auto list = loadedList(patient);
        answerLater(m_window.get(), [&] {
            auto *dialog = visibleChild<DeleteMediaDialog>(m_window.get());
            if (!dialog)
                return false;
            QTest::mouseClick(confirm ? dialog->deleteButton() : dialog->cancelButton(), Qt::LeftButton);
            return true;
        });

        const auto outcome =
            awaitTask(m_controller->deleteMediaWithConfirmation(m_page, medias.first(), patient, scope()));

        QCOMPARE(outcome.value, std::optional(confirm));
        // The factory is asked once, for the media being deleted and its patient.
        QCOMPARE(m_thumbnailsAsked, (QList<std::pair<QString, QString>>{{u"a.jpg"_s, patient.id()}}));
        const QStringList left = confirm ? QStringList{u"b.jpg"_s} : QStringList{u"a.jpg"_s, u"b.jpg"_s};
        QCOMPARE(ids(serverMedias(patient)), left);
        QCOMPARE(ids(list->state().value()), left);
        QTRY_VERIFY(!m_window->findChild<DeleteMediaDialog *>()); // not left behind
    }

    // A failed deletion keeps the dialog open with its message; "Annuler" then answers false.
    void deleteWithConfirmationFailure()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        bool sawError = false;
        answerLater(m_window.get(), [&] {
            auto *dialog = visibleChild<DeleteMediaDialog>(m_window.get());
            if (!dialog)
                return false;
            // While the dialog is busy it waits; with no error shown it clicks delete only once,
            // since sawError and the enabled button gate the click; once the error label shows it
            // cancels.
            if (dialog->isBusy())
                return false;
            if (!dialog->errorLabel()->isVisible()) {
                if (!sawError && dialog->deleteButton()->isEnabled())
                    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
                return false;
            }
            sawError = true;
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            return true;
        });
        const auto outcome =
            awaitTask(m_controller->deleteMediaWithConfirmation(m_page, absentMedia(), patient, scope()));
        QCOMPARE(outcome.value, std::optional(false));
        QVERIFY(sawError);
        QCOMPARE(ids(serverMedias(patient)), QStringList{u"a.jpg"_s});
    }

    void copyPutsTheRawBytesOnTheClipboard()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        // Cleared first, so stale JPEG data from an earlier test cannot pass the check.
        QGuiApplication::clipboard()->clear();

        // The progress dialog opens before the first wait.
        auto task = m_controller->copyMediaRaw(m_page, medias.first(), patient.id(), userId);
        // The progress dialog is checked before awaitTask runs the event loop.
        LoadingDialog *progress = LoadingDialogController::topmostDialog(m_page);
        QVERIFY(progress);
        QCOMPARE(progress->findChild<QLabel *>(u"loadingText"_s)->text(), u"Copie en cours..."_s);
        const auto outcome = awaitTask(std::move(task));

        QVERIFY(outcome.succeeded());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(u"image/jpeg"_s),
                 rawBytes(medias.first(), patient));
        // QTRY_VERIFY polls until the progress dialog is gone.
        QTRY_VERIFY(!LoadingDialogController::topmostDialog(m_page));
    }

    void copyOfPreviewAndFailure_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::newRow("preview copied") << false;
        QTest::newRow("failure logged, progress closed") << true;
    }

    void copyOfPreviewAndFailure()
    {
        QFETCH(bool, absent);
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        QGuiApplication::clipboard()->clear();
        const MediaEntity media = absent ? absentMedia() : medias.first();

        const auto outcome = awaitTask(m_controller->copyMediaPreview(m_page, media, patient.id(), userId));

        QCOMPARE(outcome.succeeded(), !absent);
        if (absent) {
            QCOMPARE(m_log->entries.last().message, u"Error copying media: absent"_s);
            const QMimeData *pasted = QGuiApplication::clipboard()->mimeData();
            // On failure the clipboard may hold no data at all, or data without JPEG.
            QVERIFY(!pasted || !pasted->hasFormat(u"image/jpeg"_s));
        } else {
            QVERIFY(isJpeg(QGuiApplication::clipboard()->mimeData()->data(u"image/jpeg"_s)));
        }
        QTRY_VERIFY(!LoadingDialogController::topmostDialog(m_page));
    }

    void uploadEditedMediaReplacesThePicture()
    {
        const auto [patient, medias] = patientWith({u"a.jpg"_s});
        const auto list = loadedList(patient);
        const QByteArray edited = jpegPicture(Qt::darkRed, u"edited"_s);
        QVERIFY(awaitTask(m_controller->uploadEditedMedia(edited, medias.first(), patient, scope(), userId))
                    .succeeded());
        // The raw bytes on the server are exactly the edited ones.
        QCOMPARE(rawBytes(medias.first(), patient), edited);
        // Still only a.jpg in the list: the picture is replaced, not added as a new media.
        QCOMPARE(ids(list->state().value()), QStringList{u"a.jpg"_s});
    }
};

VELTARO_TEST_MAIN(TestMediaController)
#include "test_media_controller.moc"
