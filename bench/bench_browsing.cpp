// Browsing with large practices: the patient grid filtering 5,000 patients as the user types,
// and the first paint of a patient with 2,000 pictures (thumbnails asked for only on screen,
// decoded at tile size). Run: ninja -C build bench_browsing && QT_QPA_PLATFORM=offscreen
// build/bench/bench_browsing (every network setting on loopback; the demo source serves the data).

#include "app/injection_container.h"
#include "bench_process.h"
#include "core/di/service_locator.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_loader.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/widgets/patient_list_app_bar.h"
#include "features/patient/presentation/widgets/patient_list_section.h"
#include "features/patient/presentation/widgets/patient_list_section_data.h"
#include "support/loopback_deployment_settings.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With the suffix i % 97 added in benchPatientFilter, these 24 last names give up to 24 × 97 =
// 2,328 distinct last names over 5,000 patients. Each one is therefore shared by about two
// patients, so a typed prefix keeps several rows on screen.
const QStringList lastNames{"Martin",   "Bernard",  "Dubois", "Thomas", "Robert",   "Richard",
                            "Petit",    "Durand",   "Leroy",  "Moreau", "Simon",    "Laurent",
                            "Lefebvre", "Michel",   "Garcia", "David",  "Bertrand", "Roux",
                            "Vincent",  "Fournier", "Morel",  "Girard", "André",    "Lefèvre"};
// One of these 16 first names is picked at random for each created patient.
const QStringList firstNames{"Jean",  "Marie", "Pierre", "Camille", "Hugo", "Léa",   "Louis", "Chloé",
                             "Jules", "Emma",  "Arthur", "Inès",    "Zoé",  "Émile", "Anne",  "Paul"};

// Blocks until the task has finished and returns its value, so each setup step completes before
// the next begins.
template <typename T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Pumps events in 5 ms slices until the condition holds or the deadline passes (60 s by default).
// It then tests the condition once more, so false means only that the deadline ran out.
template <typename Condition> bool waitFor(Condition condition, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// Draws eight 130 × 300 rounded rectangles at x = 200, 350, … 1250 (the last ends at 1380, inside
// the 1600 px width) and encodes the image as a JPEG at quality 85. The same bytes serve all 2,000
// uploads.
QByteArray pictureBytes()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor(0xd9, 0x8c, 0x8c));
    QPainter painter(&image);
    painter.setBrush(QColor(0xf4, 0xee, 0xe0));
    for (int i = 0; i < 8; ++i)
        painter.drawRoundedRect(200 + i * 150, 450, 130, 300, 40, 40);
    // Painting is ended before the image is encoded, so the saved JPEG holds every rectangle.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void benchPatientFilter(Navigator &navigator, StateScope &scope)
{
    // Patients are created one awaited call at a time straight through the demo data source, not
    // through the UI.
    const auto demo = sl().get<ApiServerDemoDataSourceImpl>();
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 5000; ++i) {
        run(demo->createPatient(firstNames[random->bounded(firstNames.size())],
                                lastNames[random->bounded(lastNames.size())] + QString::number(i % 97),
                                QString()));
    }
    const auto list = scope.read(patientListNotifierProvider());
    // The refresh makes the list notifier hold the 5,000 new patients before the section that
    // shows them is built.
    run(list->refresh());
    auto *section = new PatientListSection(scope);
    navigator.replaceAll(section);
    waitFor([&] { return section->currentViewName() == QLatin1String("PatientListSectionData"); });
    // Once the data view is current, the 300 ms wait lets pending layout and paint events settle,
    // so they are not counted in the first keystroke.
    QTest::qWait(300);
    qInfo("patients listed: %lld", qlonglong(list->state().value().size()));

    // Ten characters typed one at a time: the prefixes run from "d" to "dubois1 je", giving ten
    // samples.
    const QString typed = QStringLiteral("dubois1 je");
    QList<double> perKey;
    for (int i = 1; i <= typed.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each sample covers the work setText does in this thread plus a synchronous repaint of
        // the grid viewport. Anything deferred to a later event is outside the measured time.
        section->appBar()->searchField()->setText(typed.left(i));
        section->grid()->viewport()->repaint();
        perKey << timer.nsecsElapsed() / 1e6;
    }
    double total = 0;
    double worst = 0;
    for (const double ms : perKey) {
        total += ms;
        worst = std::max(worst, ms);
    }
    qInfo(
        "filter per keystroke over 5,000 patients (filter, sort, grid repaint): mean %.2f ms, worst %.2f ms",
        total / perKey.size(), worst);
    // The search is left empty for whatever runs next on the same scope.
    section->appBar()->searchField()->clear();
}

void benchLargePatient(Navigator &navigator, StateScope &scope)
{
    const auto demo = sl().get<ApiServerDemoDataSourceImpl>();
    const PatientModel patient =
        run(demo->createPatient(QStringLiteral("Grand"), QStringLiteral("Dossier"), QString()));
    const QByteArray bytes = pictureBytes();
    for (int i = 0; i < 2000; ++i)
        run(demo->uploadMedia(bytes, QStringLiteral("photo_%1.jpg").arg(i), patient.id, QString()));
    const auto patients = scope.read(patientListNotifierProvider());
    run(patients->refresh());
    // The entity comes from the refreshed list, because the detail page takes a PatientEntity
    // while createPatient returned a PatientModel.
    const PatientEntity entity = *patients->findById(patient.id);
    // Measured before the page exists, so the growth printed later covers the page, its thumbnails
    // and the decoded-picture cache.
    const qint64 before = residentKilobytes();

    QElapsedTimer timer;
    timer.start();
    auto *page = new PatientDetailPage(entity);
    navigator.push(page);
    auto *section = page->findChild<MediaListSection *>();
    waitFor([&] {
        return section->currentViewName() == QLatin1String("MediaListSectionData") &&
               !section->grid()->groups().isEmpty();
    });
    // The first paint is the one that asks for the thumbnails of the tiles on screen.
    waitFor([&] { return section->grid()->thumbnailRequests() > 0; });
    // Time from building the page to the first paint that asked for thumbnails.
    const double firstPaint = timer.nsecsElapsed() / 1e6;
    const auto loader = sl().get<PictureLoader>();
    // Waits up to 30 s for the loader to go idle, then repaints synchronously so the decoded
    // thumbnails are drawn within thumbnailsShown.
    waitFor([&] { return loader->loadsInFlight() == 0; }, 30000);
    section->grid()->viewport()->repaint();
    const double thumbnailsShown = timer.nsecsElapsed() / 1e6;
    const qint64 after = residentKilobytes();

    qlonglong mediaCount = 0;
    for (const MediaGroupModel &group : section->grid()->groups())
        mediaCount += group.medias.size();
    qInfo("patient with %lld pictures: first paint of the list %.1f ms, visible thumbnails decoded %.1f ms",
          mediaCount, firstPaint, thumbnailsShown);
    qInfo("thumbnails asked for on opening: %d (tiles on screen only)", section->grid()->thumbnailRequests());
    // The cache's total cost is divided by 1,048,576 and the resident kilobytes by 1,024 to be
    // printed as megabytes.
    qInfo("decoded-picture cache: %lld images, %.1f MB; resident memory grew by %.1f MB",
          qlonglong(loader->memory()->count()), loader->memory()->totalCost() / 1048576.0,
          (after - before) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application, so the bench home is set up before QApplication is built
    // and removed only after it is destroyed.
    QTemporaryDir home;
    useBenchHome(home);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltaro"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The container is initialised first, then demo mode is entered; only after that are the
    // StateScope and the demo data source taken from the locator.
    run(InjectionContainer::init(sl(), loopbackDeploymentSettings()));
    run(sl().get<DemoModeSessionService>()->enterDemoMode());
    StateScope &scope = *sl().get<StateScope>();
    Navigator navigator;
    Navigator::setRoot(&navigator);
    navigator.resize(1280, 720);
    // The navigator is shown so its widgets get real paint events, even on the offscreen platform.
    static_cast<QWidget &>(navigator).show();

    // Both benchmarks share one store, so benchLargePatient's refresh lists the 5,000 patients
    // created here plus its own.
    benchPatientFilter(navigator, scope);
    benchLargePatient(navigator, scope);
    return 0;
}
