/*
 * Tests SafeFileName in three ways. Static sanitize turns arbitrary text into a usable file name
 * by replacing forbidden signs and control characters, trimming trailing dots and blanks, and
 * marking reserved device names. Static numbered inserts " (n)" before the last extension while
 * staying within maxLength. An instance bound to a folder claims names one after another, never
 * handing out a name that exists there or was already claimed, and it compares names without
 * regard to letter case.
 */
#include "core/utils/safe_file_name.h"
#include "support/isolated_user_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestSafeFileName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sanitize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("ordinary name kept") << u"IMG_0012.jpg"_s << u"IMG_0012.jpg"_s;
        QTest::newRow("accents and blanks kept") << u"Sourire de face é.jpg"_s << u"Sourire de face é.jpg"_s;
        // Each of the nine forbidden signs becomes one underscore, and the rest of the name keeps
        // its place.
        QTest::newRow("every forbidden sign")
            << u"a<b>c:d\"e/f\\g|h?i*j.jpg"_s << u"a_b_c_d_e_f_g_h_i_j.jpg"_s;
        QTest::newRow("control characters") << u"tab\there\nnew\u0001.jpg"_s << u"tab_here_new_.jpg"_s;
        // The whole trailing run of dots and blanks goes, including inner ones once they reach the
        // end, so "photo. . " leaves "photo".
        QTest::newRow("trailing dots and blanks") << u"photo. . "_s << u"photo"_s;
        // A name that trims to nothing becomes a single underscore, as does an empty one, so the
        // result is never empty.
        QTest::newRow("nothing left") << u" . ."_s << u"_"_s;
        QTest::newRow("empty") << QString() << u"_"_s;
        // The underscore goes after the base name and ahead of any extension.
        QTest::newRow("device name") << u"CON"_s << u"CON_"_s;
        QTest::newRow("device name with extension") << u"con.jpg"_s << u"con_.jpg"_s;
        // A blank after the device name still matches, and the underscore goes right after the
        // letters, before the blank.
        QTest::newRow("device name, blank before extension") << u"Nul .jpg"_s << u"Nul_ .jpg"_s;
        // Only the part before the first dot is checked, so "aux.tar.gz" is caught.
        QTest::newRow("device name, double extension") << u"aux.tar.gz"_s << u"aux_.tar.gz"_s;
        QTest::newRow("serial port") << u"COM1.jpg"_s << u"COM1_.jpg"_s;
        QTest::newRow("printer port") << u"lpt9.jpg"_s << u"lpt9_.jpg"_s;
        QTest::newRow("superscript port") << u"COM\u00b2.jpg"_s << u"COM\u00b2_.jpg"_s;
        // A device name matches only as the whole base. Longer names, ports without a digit and
        // names containing it stay as they are.
        QTest::newRow("device-like but longer") << u"CONSOLE.jpg"_s << u"CONSOLE.jpg"_s;
        QTest::newRow("port without digit") << u"COMA.jpg"_s << u"COMA.jpg"_s;
        QTest::newRow("device name inside") << u"my CON.jpg"_s << u"my CON.jpg"_s;
        QTest::newRow("slashes of a path") << u"2024/05/IMG_1.jpg"_s << u"2024_05_IMG_1.jpg"_s;
        // 300 x's plus ".jpg" is cut inside the base so that ".jpg" survives and the total is
        // exactly maxLength.
        QTest::newRow("overlong cut before extension")
            << QString(300, u'x') + u".jpg"_s << QString(SafeFileName::maxLength - 4, u'x') + u".jpg"_s;
    }

    void sanitize()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName::sanitize(name), safe);
    }

    void numbered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("result");
        QTest::newRow("before the extension") << u"IMG_1.jpg"_s << 2 << u"IMG_1 (2).jpg"_s;
        // Only the last dot splits off the extension, so the number lands between ".tar" and
        // ".gz".
        QTest::newRow("last extension only") << u"scan.tar.gz"_s << 3 << u"scan.tar (3).gz"_s;
        QTest::newRow("no extension") << u"README"_s << 2 << u"README (2)"_s;
        // A name whose only dot is its first character has no extension, so the number goes at the
        // end.
        QTest::newRow("leading dot is no extension") << u".jpg"_s << 2 << u".jpg (2)"_s;
        // The input is already maxLength long, and " (12)" adds five characters, so the base loses
        // five x's and the total stays at maxLength.
        QTest::newRow("overlong stays in bounds")
            << QString(SafeFileName::maxLength - 4, u'x') + u".jpg"_s << 12
            << QString(SafeFileName::maxLength - 9, u'x') + u" (12).jpg"_s;
    }

    void numbered()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, result);
        QCOMPARE(SafeFileName::numbered(name, number), result);
        // Once the comparison has passed, the expected value equals the output, so this also
        // bounds the output's length.
        QVERIFY(result.size() <= SafeFileName::maxLength);
    }

    void claim_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("given");
        QTest::newRow("free names kept")
            << QStringList() << QStringList{u"a.jpg"_s, u"b.jpg"_s} << QStringList{u"a.jpg"_s, u"b.jpg"_s};
        QTest::newRow("same name twice in one batch")
            << QStringList() << QStringList{u"IMG_1.jpg"_s, u"IMG_1.jpg"_s, u"IMG_1.jpg"_s}
            << QStringList{u"IMG_1.jpg"_s, u"IMG_1 (2).jpg"_s, u"IMG_1 (3).jpg"_s};
        // With "(2)" already on disk, numbering continues at the first free number, "(3)".
        QTest::newRow("existing file never reused")
            << QStringList{u"IMG_1.jpg"_s, u"IMG_1 (2).jpg"_s} << QStringList{u"IMG_1.jpg"_s}
            << QStringList{u"IMG_1 (3).jpg"_s};
        // "img_1.JPG" blocks "IMG_1.jpg", and the claimed "IMG_1 (2).jpg" then blocks "Img_1
        // (2).jpg". Each request keeps its own letter case.
        QTest::newRow("letter case ignored, as on Windows")
            << QStringList{u"img_1.JPG"_s} << QStringList{u"IMG_1.jpg"_s, u"Img_1.jpg"_s}
            << QStringList{u"IMG_1 (2).jpg"_s, u"Img_1 (3).jpg"_s};
        // Uniqueness is judged on the sanitised form, so two different raw names can collide.
        QTest::newRow("sanitised names collide too")
            << QStringList() << QStringList{u"a:b.jpg"_s, u"a?b.jpg"_s}
            << QStringList{u"a_b.jpg"_s, u"a_b (2).jpg"_s};
        // A request equal to a name already handed out is numbered in turn, giving "x (2)
        // (2).jpg".
        QTest::newRow("a numbered name wanted later")
            << QStringList() << QStringList{u"x.jpg"_s, u"x.jpg"_s, u"x (2).jpg"_s}
            << QStringList{u"x.jpg"_s, u"x (2).jpg"_s, u"x (2) (2).jpg"_s};
        QTest::newRow("a folder of the same name counts")
            << QStringList{u"photos/"_s} << QStringList{u"photos"_s} << QStringList{u"photos (2)"_s};
    }

    // Against a real folder: existing entries are files (or folders when they end with "/").
    void claim()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, given);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &entry : existing) {
            if (entry.endsWith(u'/')) {
                // The trailing slash is dropped before the folder is created.
                QVERIFY(QDir(folder.path()).mkdir(entry.chopped(1)));
            } else {
                QFile file(folder.filePath(entry));
                // Opening for writing is enough to create the empty file the claim must avoid.
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // One instance serves the whole row, so names claimed earlier in the loop stay reserved
        // for later requests.
        SafeFileName names(folder.path());
        QStringList result;
        for (const QString &name : wanted)
            result.append(names.claim(name));
        QCOMPARE(result, given);
    }
};

VELTARO_TEST_MAIN(TestSafeFileName)
#include "test_safe_file_name.moc"
