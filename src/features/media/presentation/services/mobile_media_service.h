#pragma once

#include "features/media/domain/entities/picked_media_file.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class IFileDialogService;

// The pictures the user picks to import, through the operating system's open dialog.
class MobileMediaService
{
public:
    static inline const QString pickTitle = QStringLiteral("Importer des médias");

    explicit MobileMediaService(std::shared_ptr<IFileDialogService> fileDialogs);

    // Several files at once, offered by the allowed extensions; none when the user cancelled or
    // chose nothing. Only the paths are taken: the import reads each file when its turn comes,
    // so that a hundred camera pictures are never all in memory at once.
    QCoro::Task<std::optional<QList<PickedMediaFile>>> pickFiles();

private:
    std::shared_ptr<IFileDialogService> m_fileDialogs;
};
