/*
 * Checks the demo photographs and logo that ship as Qt resources. A data-driven test runs once per
 * demo file name: it reads the bytes and decodes them with QImageReader to check format, byte size
 * and pixel size. A second test hashes every photograph to show that no two are identical. A third
 * loads the transparent logo and checks its bounds and corner alpha. The file list and the
 * resource reader in the anonymous namespace feed every photograph test.
 */
#include "support/isolated_user_folders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>

namespace {

// Upper bound on a photograph's encoded size, 300 × 1024 = 307200 bytes; the check is strict, so a
// file of exactly that size fails.
constexpr qint64 kMaximumPhotoBytes = 300 * 1024;
const QSize kPhotoSize(1600, 1200);
const QSize kLogoBox(680, 112);

// One run of numbered files: the prefix followed by every integer from first to last, inclusive.
struct Series
{
    const char *prefix;
    int first;
    int last;
};

// The demo patients' visits, in the order the demo data source lists them.
QStringList demoFileNames()
{
    static constexpr Series series[] = {{"claire_v1_", 2, 12}, {"claire_v2_", 1, 6}, {"claire_v3_", 1, 8},
                                        {"claire_v4_", 1, 3},  {"hugo_", 1, 2},      {"camille_", 1, 3}};
    QStringList names;
    for (const Series &s : series) {
        // Each number is zero-padded to two digits, so claire_v1_ with 2 gives claire_v1_02.jpg;
        // the runs give 11+6+8+3+2+3 = 33 names.
        for (int i = s.first; i <= s.last; ++i)
            names << QStringLiteral("%1%2.jpg").arg(QLatin1String(s.prefix)).arg(i, 2, 10, QLatin1Char('0'));
    }
    return names;
}

QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    // An unopenable path yields an empty array, so two missing resources would also collide in the
    // hash test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDemoAssets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void photographIsACompactJpegAtCameraResolution_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : demoFileNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void photographIsACompactJpegAtCameraResolution()
    {
        QFETCH(QString, name);
        const QByteArray bytes = resourceBytes(QStringLiteral(":/assets/demo/") + name);
        // Empty bytes mean the resource is missing or unreadable; the file name becomes the
        // failure message.
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(bytes.size() < kMaximumPhotoBytes, qPrintable(QString::number(bytes.size())));

        QBuffer buffer;
        buffer.setData(bytes);
        // Reading from a buffer with no file name makes the format check depend on the content
        // rather than on the extension.
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), kPhotoSize);
    }

    void everyPhotographIsDifferent()
    {
        const QStringList names = demoFileNames();
        QCOMPARE(names.size(), 33);
        QSet<QByteArray> hashes;
        for (const QString &name : names)
            hashes.insert(QCryptographicHash::hash(resourceBytes(QStringLiteral(":/assets/demo/") + name),
                                                   QCryptographicHash::Sha256));
        // A smaller set means at least two resources have identical bytes.
        QCOMPARE(hashes.size(), names.size());
    }

    void logoIsTransparentAndFitsItsBox()
    {
        const QImage logo(QStringLiteral(":/assets/icons/logo-transparent.png"));
        QVERIFY(!logo.isNull());
        QVERIFY(logo.hasAlphaChannel());
        QVERIFY(logo.width() <= kLogoBox.width());
        QVERIFY(logo.height() <= kLogoBox.height());
        // Only two corners are sampled, top-left and bottom-right, and both must be fully
        // transparent.
        QCOMPARE(qAlpha(logo.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(logo.pixel(logo.width() - 1, logo.height() - 1)), 0);
    }
};

VELTARO_TEST_MAIN(TestDemoAssets)
#include "test_demo_assets.moc"
