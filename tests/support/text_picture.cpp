/*
 * Draws the given lines in 56-pixel DejaVu Sans with a 40-pixel margin on every side, then saves
 * the result as a PNG in the folder.
 */
#include "support/text_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

QString writeTextPicture(const QTemporaryDir &folder, const QString &name, const QStringList &lines)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    const QFontMetrics metrics(font);
    int width = 200;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line) + 80);
    // An empty list still gets room for one line, so the height is one line plus 80.
    QImage picture(width, qMax(1, int(lines.size())) * metrics.height() + 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(40, 40 + metrics.ascent() + i * metrics.height(), lines[i]);
    painter.end();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    picture.save(path);
    return path;
}
