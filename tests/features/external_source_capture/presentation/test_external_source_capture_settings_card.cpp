/*
 * Checks what the settings card shows for a stored configuration. store writes a target and an
 * area through the save use cases, and optionally a preview path through the repository.
 * showSettingsCard then builds a fresh card, which reads that configuration back. With a readable
 * PNG, the card shows the target name with its id as tooltip, the preview with the area overlay
 * and a percent tooltip, and the crop that cropPng gives. With a missing file or bytes that are
 * not a picture, only the empty text and the configure button show.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/presentation/widgets/elided_line_label.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/save_capture_area_use_case.h"
#include "features/external_source_capture/domain/usecases/save_target_app_use_case.h"
#include "features/external_source_capture/domain/utils/capture_area_pixels.h"
#include "features/external_source_capture/presentation/dialogs/capture_preview_file.h"
#include "features/external_source_capture/presentation/widgets/capture_preview_box.h"
#include "features/external_source_capture/presentation/widgets/external_source_capture_settings_card.h"
#include "settings_card_page.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"
#include "support/root_navigator.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Over the 640 × 360 picture these fractions give a crop of 0.3 × 640 = 192 by 0.4 × 360 = 144.
const CaptureAreaEntity storedArea(0.1, 0.2, 0.3, 0.4);
// The id is a path, which the card shows as the name's tooltip.
const TargetAppEntity storedTarget(QStringLiteral("Dossier patient"),
                                   QStringLiteral("/opt/cabinet/dossiers"));

// A window of the other program as a capture shows it: a title bar and the patient's name.
QByteArray windowPicture()
{
    // A light grey form with a dark blue title bar 40 pixels high and the name in black text, so
    // the crop has something to show.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 640, 40, QColor(0x30, 0x50, 0x90));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(QRect(70, 80, 200, 130), Qt::AlignCenter, QStringLiteral("DUPONT\nJean"));
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    return png.data();
}
} // namespace

// The settings card over the stored configuration, read through the application's own services
// from the test's isolated folders.
class TestExternalSourceCaptureSettingsCard : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Navigator> m_navigator;

    // Each call overwrites the target and the area. The preview path is written only when one is
    // given.
    static void store(const std::optional<QString> &previewPath)
    {
        QVERIFY(awaitTask(sl().get<SaveTargetAppUseCase>()->execute(storedTarget)).succeeded());
        QVERIFY(awaitTask(sl().get<SaveCaptureAreaUseCase>()->execute(storedArea)).succeeded());
        if (previewPath)
            QVERIFY(
                awaitTask(sl().get<IExternalSourceCaptureRepository>()->saveLastPreviewPngPath(*previewPath))
                    .succeeded());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded());
        m_navigator = newRootNavigator();
    }

    void cleanupTestCase()
    {
        m_navigator.reset();
        sl().reset();
    }

    void showsThePreviewWithItsAreaAndTheCropTheButtonReads()
    {
        const QByteArray png = windowPicture();
        // The path is stored only when CapturePreviewFile::write returns one.
        store(CapturePreviewFile::write(png));
        ExternalSourceCaptureSettingsCard *card = showSettingsCard(*m_navigator);
        QVERIFY(card);

        QVERIFY(card->findChild<QLabel *>(QStringLiteral("externalSourceCaptureEmptyText"))->isHidden());
        const auto *name =
            card->findChild<ElidedLineLabel *>(QStringLiteral("externalSourceCaptureTargetName"));
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), storedTarget.displayName());
        QCOMPARE(name->toolTip(), storedTarget.id());

        const auto *preview =
            card->findChild<CapturePreviewBox *>(QStringLiteral("externalSourceCapturePreview"));
        QVERIFY(preview->isVisible());
        // The preview box has a fixed height of 260 and the crop box 120.
        QCOMPARE(preview->height(), 260);
        QCOMPARE(preview->image(), QImage::fromData(png, "PNG"));
        QVERIFY(preview->overlay());
        QCOMPARE(preview->overlay()->area(), storedArea);
        // Each fraction is shown as a percentage with one decimal: position on the first line,
        // width × height on the second.
        QCOMPARE(preview->toolTip(), QStringLiteral("Zone : 10.0%, 20.0%\n Taille : 30.0% × 40.0%"));

        const auto *crop =
            card->findChild<CapturePreviewBox *>(QStringLiteral("externalSourceCaptureCropPreview"));
        QVERIFY(crop->isVisible());
        QCOMPARE(crop->height(), 120);
        QVERIFY(card->findChild<QLabel *>(QStringLiteral("externalSourceCaptureCropHeading"))->isVisible());
        const std::optional<QByteArray> expected = CaptureAreaPixels::cropPng(png, storedArea);
        QVERIFY(expected);
        QCOMPARE(crop->image(), QImage::fromData(*expected, "PNG"));
        // 192 = 0.3 × 640 and 144 = 0.4 × 360.
        QCOMPARE(crop->image().size(), QSize(192, 144));
        DemoScreen::screenshot(card, QStringLiteral("external_source_capture_card"));
    }

    // A path that leads nowhere, or to something that is not a picture, shows the card as before
    // the first capture.
    void withoutAReadablePreviewShowsTheEmptyText_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("written");
        // The file is removed and not written again, while its path is still stored.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("not a picture") << QByteArray("not a picture") << true;
    }

    void withoutAReadablePreviewShowsTheEmptyText()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, written);
        const QString path = CapturePreviewFile::path();
        // Removes the file left by the previous slot so the missing-file row really has no file.
        QFile::remove(path);
        if (written)
            CapturePreviewFile::write(contents);
        // The path is stored in both rows, so the card itself must turn down a path that yields no
        // picture.
        store(path);
        ExternalSourceCaptureSettingsCard *card = showSettingsCard(*m_navigator);
        QVERIFY(card);

        const auto *empty = card->findChild<QLabel *>(QStringLiteral("externalSourceCaptureEmptyText"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(),
                 QStringLiteral("Cliquez sur \"Configurer\" pour choisir l'application cible et la "
                                "zone de capture. Un aperçu s'affichera ici après la première "
                                "capture."));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("externalSourceCapturePreview"))->isHidden());
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("externalSourceCaptureCropPreview"))->isHidden());
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("externalSourceCaptureTarget"))->isHidden());
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("configureExternalSourceCapture"))->isVisible());
        // The card holds no preview picture either, not just hidden widgets.
        QVERIFY(!card->pictures().hasPreview());
    }
};

VELTARO_TEST_MAIN(TestExternalSourceCaptureSettingsCard)
#include "test_external_source_capture_settings_card.moc"
