// The slideshow and the editor on camera-size pictures (12 megapixels, 4000 × 3000) served by the
// practice simulator over loopback: opening the slideshow (until the preview rendition is on
// screen), the next picture after an arrow press when it was decoded ahead, opening the editor on
// the stored picture, and saving it with five edits. Each is shown next to what the same work
// costs with the libraries driven directly. Run: ninja -C build bench_slideshow_editor &&
// build/bench/bench_slideshow_editor [rounds]

#include "bench_process.h"
#include "core/di/service_locator.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/image_editor/image_text_screen.h"
#include "core/images/picture_loader.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/upload_media_use_case.h"
#include "features/media/presentation/pages/media_editing_page.h"
#include "features/media/presentation/pages/slideshow_image_edit_page.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/widgets/slideshow_page_view.h"
#include "features/media/presentation/widgets/slideshow_section_data.h"
#include "features/media/presentation/widgets/slideshow_section_state.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/image_editor_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/root_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Seeds one patient on the simulator with three noisy camera-size JPEGs, then for each round
// empties the picture cache and times the app's slideshow and editor against hand-written work
// with Qt's network and image classes alone. Bench::run fixes the order: openSlideshow records the
// preview box in m_box, which openReference and nextPicture then use; openReference keeps its
// decoded picture for nextReference; the slideshow must still be open for nextPicture before it is
// popped. Each measure is collected per round and printed as a median with its ratio to the
// reference. waitClose keeps this thread's event loop turning while it polls, so asynchronous work
// can finish during a wait.
const QSize cameraSize(4000, 3000);

// A photograph-like picture: smooth shapes under sensor noise, so that the JPEG weighs what a
// camera's does (a few megabytes), not what a flat test card does.
QByteArray cameraPicture(int seed)
{
    // The seed only drives the noise: each seed gives different pixels, and the same seed gives
    // the same pixels on every run.
    QImage image = editorSampleScene(cameraSize);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(24u) yields 0 to 23, so the offset runs from -12 to 11; the same offset
            // shifts all three channels of a pixel, and each channel is clamped back into 0 to
            // 255.
            const int noise = int(random.bounded(24u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    // Quality 92 keeps the file large, as a camera's would be.
    return jpegOf(image, 92);
}

// Sorts its own copy, so the caller's list keeps its order. With an even count it takes the upper
// middle: for 4 values it returns index 2, the third smallest. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &clock)
{
    // Nanoseconds to fractional milliseconds: 1,500,000 ns gives 1.5.
    return double(clock.nsecsElapsed()) / 1e6;
}

// The event loop until `condition` holds, looking every millisecond (the measured work runs on
// workers and on this thread's event loop alike).
template <typename Condition> bool waitClose(Condition condition, int milliseconds = 60000)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most 1 ms. The condition is checked once more at the end, so
    // the caller learns whether the wait timed out; most callers here ignore that.
    while (!condition() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

QByteArray httpGet(QNetworkAccessManager &network, const QString &url)
{
    // The unique_ptr deletes the reply on return. If the 60 s wait runs out, readAll returns only
    // what has arrived by then.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    waitClose([&] { return reply->isFinished(); });
    return reply->readAll();
}

// Applies the stored orientation and only ever shrinks: a picture that fits the box is decoded at
// full size. For example, 4000 × 3000 into a 1920 × 1080 box decodes at 1440 × 1080.
QImage decodeFitting(const QByteArray &bytes, QSize box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // size() reads the header only, so the scaled size is set before any pixels are decoded.
    const QSize stored = reader.size();
    if (stored.width() > box.width() || stored.height() > box.height())
        reader.setScaledSize(stored.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

// Returns false when no button has that name or it is disabled. The callers here ignore the
// result, so such a step is skipped without any report.
bool click(QWidget *root, const QString &name)
{
    QAbstractButton *button = buttonNamed(root, name);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Keeps the seeded patient, its three media, the original JPEG bytes and the navigator for every
// round, plus the preview box and preview picture handed from one measurement to the next.
class Bench
{
public:
    explicit Bench(int rounds)
        : m_rounds(rounds)
    {}

    // Returns 1 when the simulator does not start, the registry cannot be filled, or seeding
    // fails; otherwise it prints the medians and returns 0.
    int run()
    {
        PracticeSimProcess sim(PracticeSimProcess::Seed::sample);
        // The service locator lookups made by every later method rely on this registry being
        // filled against the running simulator.
        if (!sim.isRunning() || !fillPracticeRegistry(sim, std::make_shared<RecordingLogRepository>())) {
            std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
            return 1;
        }
        if (!seed())
            return 1;
        // Created only after seeding succeeds, so a failed run never builds the window.
        m_navigator = newRootNavigator(new QWidget);

        std::printf("%d pictures of %d x %d (%.1f MB each), %d rounds, medians\n", int(m_bytes.size()),
                    cameraSize.width(), cameraSize.height(), m_bytes.first().size() / 1e6, m_rounds);
        QList<double> open, openAloneMs, openRef, next, nextRef, editorOpen, editorOpenRef, save, saveRef,
            upload;
        QList<bool> nextAtHand;
        for (int round = 0; round < m_rounds; ++round) {
            // Only the first measurement of a round starts from an emptied cache; openAlone
            // empties it again for itself.
            forgetPictures();
            open.append(openSlideshow());
            openRef.append(openReference());
            // Needs the slideshow left open by openSlideshow, and m_box set by it.
            const auto [ms, atHand] = nextPicture();
            next.append(ms);
            nextAtHand.append(atHand);
            nextRef.append(nextReference());
            // Returns to the root page so that openAlone and the editor both start from depth 1.
            m_navigator->pop();
            waitClose([&] { return m_navigator->depth() == 1; });
            openAloneMs.append(openAlone());

            const auto [opened, saved, uploaded] = editAndSave();
            editorOpen.append(opened);
            save.append(saved);
            upload.append(uploaded);
            editorOpenRef.append(editorOpenReference());
            saveRef.append(saveReference());
        }
        // all_of is true for an empty list, but the round count is at least 1, so the list never
        // is empty.
        const bool allAtHand = std::all_of(nextAtHand.begin(), nextAtHand.end(), [](bool b) { return b; });
        // A ratio above 1 means the app took longer than the reference for the same work.
        std::printf("slideshow open, to the sharp preview: %8.1f ms   reference (GET + decode at view size) "
                    "%8.1f ms   ratio %.2f\n",
                    median(open), median(openRef), median(open) / median(openRef));
        std::printf("  the page alone, without the fade:  %8.1f ms   ratio %.2f\n", median(openAloneMs),
                    median(openAloneMs) / median(openRef));
        std::printf("next picture, key to painted:        %8.2f ms   reference (one fitted draw)           "
                    "%8.2f ms   ratio %.2f   %s\n",
                    median(next), median(nextRef), median(next) / median(nextRef),
                    allAtHand ? "decoded ahead every time" : "NOT decoded ahead every time");
        std::printf("editor open, to the working picture: %8.1f ms   reference (GET + decode at 2560)      "
                    "%8.1f ms   ratio %.2f\n",
                    median(editorOpen), median(editorOpenRef), median(editorOpen) / median(editorOpenRef));
        std::printf("editor save, five edits to the JPEG: %8.1f ms   reference (decode + scale + q100)     "
                    "%8.1f ms   ratio %.2f\n",
                    median(save), median(saveRef), median(save) / median(saveRef));
        std::printf("  then upload, list reload, closing: %8.1f ms\n", median(upload));
        m_navigator.reset();
        return 0;
    }

private:
    bool seed()
    {
        // awaitTask blocks until the use case's task ends.
        const auto created =
            awaitTask(sl().get<CreatePatientUseCase>()->execute(u"Banc"_s, u"Diaporama"_s, userId));
        if (!created.succeeded())
            return false;
        m_patient = *created.value;
        for (int i = 0; i < 3; ++i) {
            m_bytes.append(cameraPicture(i));
            const auto uploaded = awaitTask(sl().get<UploadMediaUseCase>()->execute(
                m_bytes.last(), u"camera-%1.jpg"_s.arg(i), m_patient->id(), userId));
            if (!uploaded.succeeded())
                return false;
        }
        const auto list = scope().read(mediaListNotifierProvider(), m_patient->id());
        list->startFirstLoad();
        // Waits at most the default 60 s for the first page of the list.
        waitClose([&] { return list->state().hasData(); });
        m_medias = list->state().value();
        // The server makes its renditions on first demand; both sides of each comparison find
        // them made.
        QNetworkAccessManager network;
        // The thumbnail URL is fetched as well, so the server has made both renditions of each
        // picture before anything is timed.
        for (const MediaEntity &media : std::as_const(m_medias)) {
            httpGet(network, url(media, true));
            httpGet(network, url(media, false));
        }
        // The list must hold exactly the three uploads; any other count fails the run.
        return m_medias.size() == 3;
    }

    StateScope &scope() { return *sl().get<StateScope>(); }

    QString url(const MediaEntity &media, bool preview) const
    {
        const auto urls = sl().get<GetMediaUrlUseCase>();
        // true selects the preview URL, false the thumbnail URL.
        return preview ? urls->getPreviewUrl(media, m_patient->id(), userId)
                       : urls->getThumbnailUrl(media, m_patient->id(), userId);
    }

    // Every round starts cold: nothing in memory, nothing in the picture files.
    void forgetPictures()
    {
        // Evicts both renditions of each picture by URL, then clears the in-memory cache.
        const auto loader = sl().get<PictureLoader>();
        for (const MediaEntity &media : std::as_const(m_medias)) {
            loader->evict(url(media, true));
            loader->evict(url(media, false));
        }
        loader->clearMemory();
    }

    // Returns null while the current page is not a SlideshowPage or its section has no data yet,
    // so the polling lambdas can call it before the page is built.
    SlideshowPageView *pageView() const
    {
        auto *page = qobject_cast<SlideshowPage *>(m_navigator->currentPage());
        SlideshowSectionData *data = page ? page->section()->data() : nullptr;
        return data ? data->pageView() : nullptr;
    }

    double openSlideshow()
    {
        // The page alone was a window of its own: the keys go to the active window.
        m_navigator->activateWindow();
        QApplication::setActiveWindow(m_navigator.get());
        QElapsedTimer clock;
        clock.start();
        // The timing includes the push and the navigator's transition.
        m_navigator->push(new SlideshowPage(*m_patient, 0));
        waitClose([&] {
            SlideshowPageView *view = pageView();
            return view && view->pageState() == SlideshowPageView::PageState::ready;
        });
        // repaint paints at once, so the measured time includes drawing the preview.
        pageView()->repaint();
        // m_box is read by openReference, nextPicture and nextReference.
        m_box = pageView()->previewBox();
        return elapsedMs(clock);
    }

    // The same page on its own, without the navigator's fade sharing the window's thread.
    double openAlone()
    {
        forgetPictures();
        QElapsedTimer clock;
        clock.start();
        // The page lives on the stack and is destroyed when the method returns. Without a parent
        // it shows as a window of its own.
        SlideshowPage page(*m_patient, 0);
        page.resize(m_navigator->size());
        page.show();
        waitClose([&] {
            SlideshowSectionData *data = page.section()->data();
            return data && data->pageView()->pageState() == SlideshowPageView::PageState::ready;
        });
        // Painted at once, as in openSlideshow, so both measures end at the same point.
        page.section()->data()->pageView()->repaint();
        return elapsedMs(clock);
    }

    double openReference()
    {
        QNetworkAccessManager network;
        QElapsedTimer clock;
        clock.start();
        // Decodes at the slideshow's own box so both sides produce the same size. The result is
        // kept for nextReference.
        const QImage picture = decodeFitting(httpGet(network, url(m_medias.first(), true)), m_box);
        m_previewPicture = picture;
        return elapsedMs(clock);
    }

    // Waits for the neighbour to be decoded ahead, then times the arrow press to the painted page.
    std::pair<double, bool> nextPicture()
    {
        const auto loader = sl().get<PictureLoader>();
        const QString nextUrl = url(m_medias[1], true);
        // Waits up to 20 s for the second picture to appear in the loader's cache at the preview
        // box size.
        waitClose([&] { return loader->cached(nextUrl, m_box).has_value(); }, 20000);
        // The view takes the decoded picture on its next pass of the event loop.
        waitClose([] { return false; }, 50);
        SlideshowPageView *view = pageView();
        QElapsedTimer clock;
        clock.start();
        // keyClick is delivered at once, so atHand is true only if the view switched to page 1 and
        // was ready without waiting for a decode.
        QTest::keyClick(m_navigator->currentPage(), Qt::Key_Right);
        const bool atHand =
            view->currentPage() == 1 && view->pageState() == SlideshowPageView::PageState::ready;
        view->repaint();
        return {elapsedMs(clock), atHand};
    }

    double nextReference()
    {
        // The frame is allocated before the clock starts; only the fill and the fitted draw are
        // timed. With a 1600 × 1000 box and a 1333 × 1000 picture, the left offset is (1600 −
        // 1333) / 2 = 133.
        QImage frame(m_box, QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(frame.rect(), Qt::black);
        const QSize fitted = m_previewPicture.size().scaled(m_box, Qt::KeepAspectRatio);
        painter.drawImage(
            QRect(QPoint((m_box.width() - fitted.width()) / 2, (m_box.height() - fitted.height()) / 2),
                  fitted),
            m_previewPicture);
        painter.end();
        return elapsedMs(clock);
    }

    // Opens the editor on the first picture, makes five edits and saves: the time to the working
    // picture, from "Sauvegarder" to the JPEG handed over, and from there to the page's close.
    std::tuple<double, double, double> editAndSave()
    {
        QElapsedTimer clock;
        clock.start();
        auto *page = new MediaEditingPage(m_medias.first(), *m_patient, scope());
        m_navigator->push(page);
        ImageEditorWidget *editor = nullptr;
        // The edit page and its editor may appear only later, so both are looked up again on every
        // pass.
        waitClose([&] {
            auto *edit = qobject_cast<SlideshowImageEditPage *>(page->editPage());
            editor = edit ? edit->editor() : nullptr;
            return editor && editor->isLoaded();
        });
        const double opened = elapsedMs(clock);
        fiveEdits(editor);
        auto *edit = qobject_cast<SlideshowImageEditPage *>(page->editPage());
        bool finished = false;
        // Connected before the save click, so a quick finish is not missed.
        QObject::connect(page, &MediaEditingPage::finished, [&finished](bool) { finished = true; });
        clock.restart();
        click(editor->currentScreen(), ImageEditorTexts::save);
        // The save time ends when the edit page reports isSaving. Everything after that, up to
        // finished, counts as the upload figure.
        waitClose([&] { return edit->isSaving(); });
        const double saved = elapsedMs(clock);
        clock.restart();
        waitClose([&] { return finished; });
        const double uploaded = elapsedMs(clock);
        // Waits for the editing page to leave the stack, so the next round starts from the root.
        waitClose([&] { return m_navigator->depth() == 1; });
        return {opened, saved, uploaded};
    }

    // Each click looks up the current screen again, because a click can change which screen is
    // showing.
    void fiveEdits(ImageEditorWidget *editor)
    {
        // A quarter turn.
        click(editor->currentScreen(), ImageEditorTexts::cropRotate);
        click(editor->currentScreen(), ImageEditorTexts::rotate);
        click(editor->currentScreen(), ImageEditorTexts::apply);
        // An arrow, a rectangle and a blurred box.
        click(editor->currentScreen(), ImageEditorTexts::draw);
        ImageEditCanvas *canvas = editor->paintScreen()->canvas();
        const QRectF picture = canvas->pictureRect();
        // Maps fractions of the picture's rectangle to canvas coordinates. With left 100 and width
        // 800, x = 0.2 gives 100 + 160 = 260.
        const auto at = [&](double x, double y) {
            return QPointF(picture.left() + picture.width() * x, picture.top() + picture.height() * y);
        };
        // Each tool is chosen first, then dragged across the picture from one point to the other.
        for (const auto &[mode, from, to] :
             {std::tuple{ImageEditorTexts::arrow, at(0.2, 0.2), at(0.6, 0.5)},
              std::tuple{ImageEditorTexts::rectangle, at(0.3, 0.3), at(0.7, 0.8)},
              std::tuple{ImageEditorTexts::blur, at(0.6, 0.1), at(0.9, 0.4)}}) {
            click(editor->currentScreen(), mode);
            dragOn(canvas, from, to);
        }
        click(editor->currentScreen(), ImageEditorTexts::apply);
        // A word.
        click(editor->currentScreen(), ImageEditorTexts::text);
        // If the text screen has no field, apply is still clicked.
        if (QPlainTextEdit *field = editor->textScreen()->field())
            field->setPlainText(u"Contrôle"_s);
        click(editor->currentScreen(), ImageEditorTexts::apply);
    }

    // Fetches the raw picture and decodes it to fit ImageEditorWidget::workingBox. A failed decode
    // records 0 ms, which pulls the median down.
    double editorOpenReference()
    {
        QNetworkAccessManager network;
        const auto urls = sl().get<GetMediaUrlUseCase>();
        QElapsedTimer clock;
        clock.start();
        const QImage picture =
            decodeFitting(httpGet(network, urls->getRawUrl(m_medias.first(), m_patient->id(), userId)),
                          ImageEditorWidget::workingBox);
        return picture.isNull() ? 0 : elapsedMs(clock);
    }

    // Starts from the original bytes in memory, with no network. A 4000 × 3000 picture fitted into
    // 2000 × 2000 becomes 2000 × 1500, which is then encoded at quality 100.
    double saveReference()
    {
        QElapsedTimer clock;
        clock.start();
        QBuffer source;
        source.setData(m_bytes.first());
        source.open(QIODevice::ReadOnly);
        // Decodes at full size, since no scaled size is set.
        const QImage full = QImageReader(&source).read();
        const QImage out = full.scaled(QSize(2000, 2000), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray bytes;
        QBuffer target(&bytes);
        target.open(QIODevice::WriteOnly);
        QImageWriter writer(&target, "jpeg");
        writer.setQuality(100);
        writer.write(out);
        return elapsedMs(clock);
    }

    // The simulator's sample user, passed to every use-case call and URL.
    const QString userId = PracticeSimProcess::sampleUserId;
    int m_rounds;
    std::unique_ptr<Navigator> m_navigator;
    std::optional<PatientEntity> m_patient;
    QList<MediaEntity> m_medias;
    QList<QByteArray> m_bytes;
    // Left empty until the first openSlideshow call fills it.
    QSize m_box;
    QImage m_previewPicture;
};

} // namespace

int main(int argc, char **argv)
{
    // The directory lasts for the whole of main; useBenchHome points the app's home there, so the
    // run does not touch the user's own files.
    QTemporaryDir home;
    useBenchHome(home);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltaro"));
    // Line buffering makes each result line appear as soon as it is printed, even when the output
    // is piped.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A non-numeric argument parses as 0 and is raised to 1 round; with no argument the bench runs
    // 5 rounds.
    Bench bench(argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5);
    return bench.run();
}
