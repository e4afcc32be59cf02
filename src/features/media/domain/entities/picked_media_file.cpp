/*
 * Stores a picked file's name and optional path; the text form prints "none" when the path is
 * absent.
 */
#include "features/media/domain/entities/picked_media_file.h"

PickedMediaFile::PickedMediaFile(QString name, std::optional<QString> path)
    : m_name(std::move(name))
    , m_path(std::move(path))
{}

QString PickedMediaFile::toString() const
{
    return QStringLiteral("PickedMediaFile(name: %1, path: %2)")
        .arg(m_name, m_path.value_or(QStringLiteral("none")));
}
