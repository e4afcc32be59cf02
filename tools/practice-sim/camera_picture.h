#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A photograph as the intra-oral camera would hand it over: a coloured gradient, different for
// every shot, with the moment it was taken and its name drawn on it, so that a person looking at
// the client can tell which shot is which.
namespace CameraPicture {
enum class Format
{
    jpeg,
    png
};

QByteArray paint(const QDateTime &takenAt, const QString &caption, Format format);
} // namespace CameraPicture
