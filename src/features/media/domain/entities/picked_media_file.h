#pragma once

#include <QString>

#include <optional>

// A file the user chose in the open dialog. Some platforms hand over files that have no path on
// disk (a picture from a phone or a cloud folder): those cannot be read again and are skipped.
class PickedMediaFile
{
public:
    PickedMediaFile(QString name, std::optional<QString> path);

    const QString &name() const { return m_name; }
    const std::optional<QString> &path() const { return m_path; }

    bool operator==(const PickedMediaFile &other) const = default;

    QString toString() const;

private:
    QString m_name;
    std::optional<QString> m_path;
};
