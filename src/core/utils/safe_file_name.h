#pragma once

#include <QSet>
#include <QString>

// Names of files that this workstation writes into a folder the user chose. A name coming from
// elsewhere (a media id, a patient name) may hold what Windows refuses, and several files of
// one batch may want the same name: the names given here are valid on every platform and never
// point at a file that already exists or that an earlier claim handed out.
class SafeFileName
{
public:
    // The longest name (in UTF-16 units) that every common file system accepts.
    static constexpr int maxLength = 255;

    // `name` as Windows accepts it: < > : " / \ | ? * and control characters become "_",
    // trailing dots and blanks go, a device name (CON, PRN, AUX, NUL, COM0–9, LPT0–9, also with an
    // extension) gets "_" after it, an empty name becomes "_", and an overlong one is cut before
    // its extension.
    static QString sanitize(const QString &name);
    // "IMG_1.jpg" numbered 2 is "IMG_1 (2).jpg"; a name without extension gets the number at its end.
    static QString numbered(const QString &name, int number);

    // Reads which names the folder already holds.
    explicit SafeFileName(const QString &folder);

    // The sanitised `wanted`, or its first free numbered form, marked as taken from now on.
    // Letter case is ignored when comparing, as Windows and macOS do.
    QString claim(const QString &wanted);

private:
    bool isTaken(const QString &name) const;

    QSet<QString> m_taken; // case-folded
};
