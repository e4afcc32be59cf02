/*
 * Tests LocalImageRotationUtils::getQuarterTurnsForRotation on real JPEG files written with QImage
 * and then given EXIF tags through Exiv2. The table shows the turn is taken from the orientation
 * tag only for certain makers, which are matched by a name that can be longer and in any case,
 * with spaces around it. Either tag may come from the thumbnail's directory, with the main
 * directory winning. Missing, empty, non-picture and truncated files, and a picture with no EXIF,
 * all give 0.
 */
#include "core/images/local_image_rotation_utils.h"
#include "support/isolated_user_folders.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

using namespace Qt::StringLiterals;

namespace {
// A camera-like file: a real JPEG (the name has an accent, as patients' names do).
QString writeJpeg(const QTemporaryDir &folder)
{
    // The accented file name checks that the path survives the conversions down to Exiv2; if the
    // picture cannot be written, the run stops with qFatal.
    const QString path = folder.filePath(QStringLiteral("séance 1.jpg"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, "JPEG")) {
        qFatal("could not write %s", qPrintable(path));
    }
    return path;
}

// Writes "key=value" entries into the file's EXIF as a camera would, each tag with its usual
// type; a value in double quotes is written as text instead.
void writeExif(const QString &path, const QStringList &entries)
{
    // Exiv2 0.27 hands its readers over in std::auto_ptr, which C++17 deprecates.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
#pragma clang diagnostic pop
    // The metadata the file already holds is read first, so the entries are added to it instead of
    // replacing it.
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    for (const QString &entry : entries) {
        // Splits at the first '=' only: the key before it, and everything after it as the value.
        const QString key = entry.section(u'=', 0, 0);
        const QString value = entry.section(u'=', 1);
        // A quoted value has its quotes stripped and is stored as an ASCII value, which the last
        // table row uses to store the orientation as text.
        if (value.startsWith(u'"')) {
            Exiv2::AsciiValue text;
            text.read(value.mid(1, value.size() - 2).toStdString());
            exif.add(Exiv2::ExifKey(key.toStdString()), &text);
        } else {
            // Indexing creates the tag if needed, and setValue parses the text into the tag's
            // usual type.
            exif[key.toStdString()].setValue(value.toStdString());
        }
    }
    image->setExifData(exif);
    // Writes the changed EXIF back into the file on disk.
    image->writeMetadata();
}
} // namespace

class TestLocalImageRotationUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quarterTurns_data()
    {
        QTest::addColumn<QStringList>("exif");
        QTest::addColumn<int>("expected");
        const auto canon = [](const QString &orientation) {
            return QStringList{u"Exif.Image.Make=Canon"_s, u"Exif.Image.Orientation="_s + orientation};
        };
        // Orientations 1, 3, 6 and 8 give 0, 2, 3 and 1 quarter turns; mirrored (5) and unknown
        // (42) give 0.
        QTest::newRow("Canon, upright") << canon(u"1"_s) << 0;
        QTest::newRow("Canon, 180°") << canon(u"3"_s) << 2;
        QTest::newRow("Canon, 90°") << canon(u"6"_s) << 3;
        QTest::newRow("Canon, 270°") << canon(u"8"_s) << 1;
        QTest::newRow("Canon, mirrored") << canon(u"5"_s) << 0;
        QTest::newRow("Canon, no such orientation") << canon(u"42"_s) << 0;
        QTest::newRow("Nikon, long name")
            << QStringList{u"Exif.Image.Make=NIKON CORPORATION"_s, u"Exif.Image.Orientation=6"_s} << 3;
        QTest::newRow("maker in lower case, padded")
            << QStringList{u"Exif.Image.Make=  nikon  "_s, u"Exif.Image.Orientation=8"_s} << 1;
        QTest::newRow("maker in mixed case")
            << QStringList{u"Exif.Image.Make=CaNoN"_s, u"Exif.Image.Orientation=3"_s} << 2;
        // A maker outside the handled ones gives 0 even with orientation 6.
        QTest::newRow("another maker is shown as it is")
            << QStringList{u"Exif.Image.Make=FUJIFILM"_s, u"Exif.Image.Orientation=6"_s} << 0;
        QTest::newRow("no maker") << QStringList{u"Exif.Image.Orientation=6"_s} << 0;
        QTest::newRow("maker only in the thumbnail's directory")
            << QStringList{u"Exif.Thumbnail.Make=Canon"_s, u"Exif.Image.Orientation=6"_s} << 3;
        QTest::newRow("orientation only in the thumbnail's directory")
            << QStringList{u"Exif.Image.Make=Canon"_s, u"Exif.Thumbnail.Orientation=8"_s} << 1;
        // The main directory's upright value takes precedence over the thumbnail's 6.
        QTest::newRow("the main directory's orientation comes first")
            << QStringList{u"Exif.Image.Make=Canon"_s, u"Exif.Image.Orientation=1"_s,
                           u"Exif.Thumbnail.Orientation=6"_s}
            << 0;
        QTest::newRow("no orientation") << QStringList{u"Exif.Image.Make=Canon"_s} << 0;
        QTest::newRow("orientation written as text")
            << QStringList{u"Exif.Image.Make=Canon"_s, u"Exif.Image.Orientation=\"6\""_s} << 0;
    }
    void quarterTurns()
    {
        QFETCH(QStringList, exif);
        QFETCH(int, expected);
        const QTemporaryDir folder;
        const QString path = writeJpeg(folder);
        writeExif(path, exif);
        QCOMPARE(LocalImageRotationUtils::getQuarterTurnsForRotation(path), expected);
    }

    void unreadableFilesAreNotTurned_data()
    {
        // A null array writes no file, while the non-null empty array in the next row writes an
        // empty file; isNull below tells the two apart.
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("not a picture") << QByteArray("Compte rendu de la séance\n");
        QTest::newRow("cut short") << QByteArray::fromHex("ffd8ffe11000"
                                                          "457869660000"
                                                          "4d4d");
    }
    void unreadableFilesAreNotTurned()
    {
        QFETCH(QByteArray, content);
        const QTemporaryDir folder;
        const QString path = folder.filePath(u"photo.jpg"_s);
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(LocalImageRotationUtils::getQuarterTurnsForRotation(path), 0);
    }

    void pictureWithoutExifIsNotTurned()
    {
        const QTemporaryDir folder;
        QCOMPARE(LocalImageRotationUtils::getQuarterTurnsForRotation(writeJpeg(folder)), 0);
    }
};

VELTARO_TEST_MAIN(TestLocalImageRotationUtils)
#include "test_local_image_rotation_utils.moc"
