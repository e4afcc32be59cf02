/*
 * Drives the configuration dialog end to end over a real capture. initTestCase sets up the
 * application's services. When CaptureDesk reports nothing unavailable, it starts a window program
 * titled "Dossier patient" and loads the capture plug-in; otherwise m_program stays empty and the
 * two capturing slots skip. Two slots test CaptureDrawingArea alone, by mouse and by keyboard. The
 * capturing slots open the dialog from a fresh settings card, pick the window with the keyboard,
 * draw, and then save or cancel. They check what the use cases load back, the preview file, the
 * toast and the log.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/load_target_app_use_case.h"
#include "features/external_source_capture/domain/utils/capture_area_pixels.h"
#include "features/external_source_capture/presentation/dialogs/capture_area_from_drawing.h"
#include "features/external_source_capture/presentation/dialogs/capture_drawing_area.h"
#include "features/external_source_capture/presentation/dialogs/capture_preview_file.h"
#include "features/external_source_capture/presentation/dialogs/external_source_capture_config_dialog.h"
#include "features/external_source_capture/presentation/widgets/capture_preview_box.h"
#include "features/external_source_capture/presentation/widgets/external_source_capture_settings_card.h"
#include "host/method_channel_registry.h"
#include "settings_card_page.h"
#include "support/await_task.h"
#include "support/capture_desk.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"
#include "support/root_navigator.h"
#include "support/toast_texts.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Given to the window program, and expected both as the combo text and as the stored target's
// display name.
const QString windowTitle = QStringLiteral("Dossier patient");

// A signal that may already have come while the action ran.
bool arrived(QSignalSpy &spy)
{
    // Checking isEmpty first catches a signal emitted during the action itself, which wait alone
    // would miss and then time out on.
    return !spy.isEmpty() || spy.wait(10000);
}

bool near(double actual, double expected)
{
    // A tolerance of 0.01 covers the pointer landing on whole pixels, which moves the drawn
    // fractions slightly off 0.2, 0.3 and so on.
    return std::abs(actual - expected) < 0.01;
}
} // namespace

// The configuration dialog over a real capture: capture_bridge loaded by the application's own
// host registry, listing and capturing a window of a private X server.
class TestExternalSourceCaptureConfigDialog : public QObject
{
    Q_OBJECT
private:
    // Held in unique_ptr so that cleanupTestCase can destroy the objects in order: navigator, then
    // program, then desk, then the services.
    std::unique_ptr<CaptureDesk> m_desk;
    // Empty when the desk is unavailable; the capturing slots test this to decide whether to skip.
    WindowProgram m_program;
    // Also expected later as the stored target's id.
    const QString m_programPath = CaptureDesk::windowProgram();
    std::unique_ptr<Navigator> m_navigator;

    // Opens the dialog from the card and chooses the window program from the keyboard.
    ExternalSourceCaptureConfigDialog *openAndCapture(ExternalSourceCaptureSettingsCard *card)
    {
        // The dialog is looked up among the card's children, so the card is where it is created.
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("configureExternalSourceCapture")),
                          Qt::LeftButton);
        auto *dialog = card->findChild<ExternalSourceCaptureConfigDialog *>();
        // The drawing is kept in the coordinates of the laid out dialog.
        if (!dialog || !QTest::qWaitForWindowExposed(dialog) ||
            !DemoScreen::waitFor([dialog] { return !dialog->runningApps().isEmpty(); }))
            return nullptr;
        // The spy is created before the key press so that the captureFinished it triggers is not
        // missed.
        QSignalSpy captured(dialog, &ExternalSourceCaptureConfigDialog::captureFinished);
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("runningAppChoice"));
        choice->setFocus();
        // Choosing an entry from the keyboard starts the capture whose end captureFinished
        // reports.
        QTest::keyClick(choice, Qt::Key_Down);
        if (!arrived(captured))
            return nullptr;
        // The capture has just been put in: the drawing is in the coordinates of the laid out view.
        dialog->layout()->activate();
        return dialog;
    }

    // Presses, moves halfway, moves to the end and releases. It returns the area's rectangle, or
    // an empty QRectF when none was drawn.
    static QRectF drawFromTo(CaptureDrawingArea *area, QPointF from, QPointF to)
    {
        QTest::mousePress(area, Qt::LeftButton, {}, from.toPoint());
        // The midway move is the first movement, which fixes the top-left corner; the final move
        // then only sets the size.
        QTest::mouseMove(area, ((from + to) / 2).toPoint());
        QTest::mouseMove(area, to.toPoint());
        QTest::mouseRelease(area, Qt::LeftButton, {}, to.toPoint());
        return area->rectangle().value_or(QRectF());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Builds the application's own services against the loopback deployment settings, so the
        // save and load use cases used below are the real ones.
        QVERIFY(awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded());
        m_navigator = newRootNavigator();
        // The drawing tests run without it; the capturing ones skip.
        m_desk = std::make_unique<CaptureDesk>(sl().get<MethodChannelRegistry>(), sl().get<ILogRepository>());
        // Returns with nothing started; m_program stays empty, so the capturing slots skip.
        if (!m_desk->unavailableReason().isEmpty())
            return;
        // The 400 × 300 here is the size capturePixels reports later, and 3060a0 is the colour
        // sampled inside the crop.
        m_program = m_desk->startWindowProgram(
            m_programPath, {QStringLiteral("40,30,400,300,3060a0,normal,%1").arg(windowTitle)});
        QVERIFY(m_program);
        QVERIFY(m_desk->loadPlugin());
    }

    void cleanupTestCase()
    {
        m_navigator.reset();
        m_program.reset();
        m_desk.reset();
        // The service locator is cleared only after every object that uses it is gone.
        sl().reset();
    }

    // The first movement spans the pressed point and the pointer, whichever way it went; then the
    // top-left corner stays where that left it.
    void drawingFromRightToLeftGivesAPositiveRectangle()
    {
        CaptureDrawingArea area;
        area.resize(400, 300);
        QImage capture(400, 300, QImage::Format_RGB32);
        capture.fill(Qt::white);
        area.setCapture(capture);
        QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(&area, QPoint(250, 210));
        // Pressed at (300, 200), then moved to (250, 210): the rectangle spans x 250..300 and y
        // 200..210.
        QCOMPARE(area.rectangle(), QRectF(250, 200, 50, 10));
        QTest::mouseMove(&area, QPoint(260, 230));
        // The corner stays at (250, 200), so the pointer at (260, 230) gives 10 × 30 and the
        // pressed x of 300 drops out.
        QCOMPARE(area.rectangle(), QRectF(250, 200, 10, 30));
        QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(260, 230));
    }

    // Without a mouse: Space puts a rectangle in the middle of the picture, the arrows move it and
    // Shift with the arrows resizes it.
    void theKeyboardDrawsToo()
    {
        CaptureDrawingArea area;
        area.resize(400, 300);
        QImage capture(200, 300, QImage::Format_RGB32);
        capture.fill(Qt::white);
        area.setCapture(capture);
        // A 200 × 300 capture in a 400 × 300 area has scale 1 and is centred from x = 100.
        QCOMPARE(area.pictureFrame(), QRectF(100, 0, 200, 300));
        QTest::keyClick(&area, Qt::Key_Space);
        // 50 = 200 / 4 and 37.5 = 300 / 8, centred: x = 100 + (200 − 50) / 2 = 175 and y = (300 −
        // 37.5) / 2 = 131.25.
        QCOMPARE(area.rectangle(), QRectF(175, 131.25, 50, 37.5));
        QTest::keyClick(&area, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&area, Qt::Key_Down);
        QTest::keyClick(&area, Qt::Key_Right, Qt::ShiftModifier);
        // Traced: Ctrl+Left moves 10 left to 165, Down moves 1 down to 132.25, and Shift+Right
        // widens by 1 to 51.
        QCOMPARE(area.rectangle(), QRectF(165, 132.25, 51, 37.5));
    }

    void savingStoresTheDrawnAreaAndTheCardShowsIt()
    {
        if (!m_program)
            QSKIP("capture_bridge, its window program or Xvfb is missing");
        ExternalSourceCaptureSettingsCard *card = showSettingsCard(*m_navigator);
        QVERIFY(card);
        // No preview has been stored yet, so the card starts without one.
        QVERIFY(!card->pictures().hasPreview());
        QPointer<ExternalSourceCaptureConfigDialog> dialog = openAndCapture(card);
        QVERIFY(dialog);
        QCOMPARE(dialog->size(), QSize(820, 560));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("runningAppChoice"))->currentText(),
                 windowTitle);
        // The capture is exactly the window program's 400 × 300 window.
        QCOMPARE(dialog->capturePixels(), QSize(400, 300));
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("drawingInstruction"))->isVisible());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("noCaptureText"))->isHidden());
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("saveCaptureConfiguration"));
        // Save stays disabled until a rectangle has been drawn.
        QVERIFY(!save->isEnabled());

        // A fifth of the way in from the left, three tenths down, to three fifths and one half.
        CaptureDrawingArea *area = dialog->drawingArea();
        const QRectF frame = area->pictureFrame();
        const QPointF from = frame.topLeft() + QPointF(0.2 * frame.width(), 0.3 * frame.height());
        const QPointF to = frame.topLeft() + QPointF(0.6 * frame.width(), 0.5 * frame.height());
        const QRectF drawn = drawFromTo(area, from, to);
        // The rectangle is exactly the span between the pointer's whole-pixel positions.
        QCOMPARE(drawn, QRectF(from.toPoint(), to.toPoint()));
        QVERIFY(save->isEnabled());
        DemoScreen::screenshot(dialog, QStringLiteral("external_source_capture_dialog"));

        // Uses the same helper as the dialog, over the drawing area's own size, then checks the
        // result against the intended fractions within 0.01.
        const CaptureAreaEntity expected =
            CaptureAreaFromDrawing::compute(drawn, area->size(), QSize(400, 300));
        QVERIFY2(near(expected.x(), 0.2) && near(expected.y(), 0.3) && near(expected.w(), 0.4) &&
                     near(expected.h(), 0.2),
                 qPrintable(expected.toString()));
        // Saving closes the dialog and makes the card reload, which emits loaded.
        QSignalSpy reloaded(card, &ExternalSourceCaptureSettingsCard::loaded);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(arrived(reloaded));
        // The QPointer is null once saving has deleted the dialog.
        QVERIFY(!dialog);

        QCOMPARE(*awaitTask(sl().get<LoadCaptureAreaUseCase>()->execute()).value, expected);
        QCOMPARE(*awaitTask(sl().get<LoadTargetAppUseCase>()->execute()).value,
                 TargetAppEntity(windowTitle, m_programPath));
        // The stored preview path is the fixed preview file under the application's data folder.
        QCOMPARE(*awaitTask(sl().get<IExternalSourceCaptureRepository>()->loadLastPreviewPngPath()).value,
                 CapturePreviewFile::path());
        QVERIFY(CapturePreviewFile::path().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QFile file(CapturePreviewFile::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();

        // The card shows that capture under the area, and the very crop the capture button reads.
        QCOMPARE(card->area(), expected);
        QCOMPARE(card->pictures().preview().size(), QSize(400, 300));
        const auto *crop =
            card->findChild<CapturePreviewBox *>(QStringLiteral("externalSourceCaptureCropPreview"));
        QVERIFY(crop->isVisible());
        // The crop comes from the saved file through cropPng, so it is the same crop that the
        // capture button reads.
        QCOMPARE(crop->image(), QImage::fromData(*CaptureAreaPixels::cropPng(png, expected), "PNG"));
        // Two fifths by one fifth of 400 × 300, give or take the pointer's whole pixels.
        QVERIFY(std::abs(crop->image().width() - 160) <= 1 && std::abs(crop->image().height() - 60) <= 1);
        // The crop's centre, (80, 30) of 160 × 60, shows the window program's colour.
        QCOMPARE(crop->image().pixelColor(80, 30), QColor(0x30, 0x60, 0xa0));
        DemoScreen::screenshot(card, QStringLiteral("external_source_capture_card_after_save"));
    }

    // Last: it closes the window program. The failed capture is told and logged; the previous
    // capture and its rectangle stay, and closing without saving stores nothing.
    void aFailedCaptureKeepsThePreviousOne()
    {
        if (!m_program)
            QSKIP("capture_bridge, its window program or Xvfb is missing");
        ExternalSourceCaptureSettingsCard *card = showSettingsCard(*m_navigator);
        QVERIFY(card);
        // This is the area the previous slot saved, since it runs first.
        const std::optional<CaptureAreaEntity> stored = card->area();
        QPointer<ExternalSourceCaptureConfigDialog> dialog = openAndCapture(card);
        QVERIFY(dialog);
        CaptureDrawingArea *area = dialog->drawingArea();
        const QRectF drawn = drawFromTo(area, QPointF(100, 100), QPointF(200, 150));
        // A copy of the current capture, kept to compare after the failed capture.
        const QByteArray capture = *dialog->capturePng();

        // Ending the window program makes the next capture fail.
        m_program.reset();
        QSignalSpy captured(dialog.data(), &ExternalSourceCaptureConfigDialog::captureFinished);
        QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("refreshCapture")), Qt::LeftButton);
        QVERIFY(arrived(captured));
        // The toast carries the plug-in's error code and message.
        QVERIFY(DemoScreen::waitFor([this] {
            return toastTexts(m_navigator.get())
                .contains(QStringLiteral("Erreur capture: capture_bmp_failed No BMP file path returned"));
        }));
        // The previous capture is kept byte for byte, and the drawn rectangle and Save remain.
        QCOMPARE(*dialog->capturePng(), capture);
        QCOMPARE(area->rectangle(), drawn);
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("saveCaptureConfiguration"))->isEnabled());
        // The failure is also logged in main.log under the application's data folder.
        const QString logPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                QStringLiteral("/logs/main.log");
        QVERIFY(DemoScreen::waitFor([&logPath] {
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) &&
                   QString::fromUtf8(log.readAll())
                       .contains(
                           QStringLiteral("ConfigDialog capture PlatformException: code=capture_bmp_failed "
                                          "msg=No BMP file path returned details=null"));
        }));

        QSignalSpy reloaded(card, &ExternalSourceCaptureSettingsCard::loaded);
        // Closing without saving still makes the card reload.
        dialog->reject();
        QVERIFY(arrived(reloaded));
        // The area on the card is unchanged.
        QCOMPARE(card->area(), stored);
    }
};

VELTARO_TEST_MAIN(TestExternalSourceCaptureConfigDialog)
#include "test_external_source_capture_config_dialog.moc"
