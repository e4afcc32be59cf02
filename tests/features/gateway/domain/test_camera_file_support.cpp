/*
 * Checks which camera files isSupportedGatewayCameraFile accepts, from MIME type and path. The
 * rows show that an image/jpeg type is accepted whatever the name, even in capitals with a
 * trailing blank. A generic octet-stream type, a blank type or no type falls back to a .jpg or
 * .jpeg extension in any case. Any other specific type is refused even when the name ends in .jpg.
 */
#include "features/gateway/domain/camera_file_support.h"
#include "support/isolated_user_folders.h"

using namespace Qt::StringLiterals;

// QFETCH and the data columns need the optional type registered as a metatype.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCameraFileSupport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void supportedFiles_data()
    {
        QTest::addColumn<std::optional<QString>>("mimeType");
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<bool>("supported");
        QTest::newRow("JPEG type, any name") << std::optional(u"image/jpeg"_s) << u"a.bin"_s << true;
        QTest::newRow("type in capitals with a blank")
            << std::optional(u"IMAGE/JPEG "_s) << u"a.bin"_s << true;
        QTest::newRow("generic type, JPEG name")
            << std::optional(u"application/octet-stream"_s) << u"a.JPEG"_s << true;
        QTest::newRow("generic type, PNG name")
            << std::optional(u"application/octet-stream"_s) << u"a.png"_s << false;
        QTest::newRow("video named .jpg") << std::optional(u"video/mp4"_s) << u"a.jpg"_s << false;
        QTest::newRow("PNG named .jpg") << std::optional(u"image/png"_s) << u"/dcim/a.jpg"_s << false;
        QTest::newRow("no type, no extension") << std::optional<QString>() << u"/dcim/IMG_0001"_s << false;
        QTest::newRow("no type, JPG name") << std::optional<QString>() << u"/dcim/IMG_0001.JPG"_s << true;
        QTest::newRow("blank type, jpeg name") << std::optional(u"  "_s) << u"/dcim/b.jpeg"_s << true;
    }

    void supportedFiles()
    {
        QFETCH(std::optional<QString>, mimeType);
        QFETCH(QString, fullPath);
        QFETCH(bool, supported);
        // The size and date are fixed placeholders; only the path and the type change from row to
        // row.
        QCOMPARE(isSupportedGatewayCameraFile(
                     CameraFileEntity(fullPath, 1, mimeType, QDateTime::currentDateTime())),
                 supported);
    }
};

VELTARO_TEST_MAIN(TestCameraFileSupport)
#include "test_camera_file_support.moc"
