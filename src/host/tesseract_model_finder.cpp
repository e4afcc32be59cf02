/*
 * Finds the folder that holds the French model. fromEnvironment builds the list of candidate
 * folders, and find tries them in order and returns the first one holding the model file, as an
 * absolute path.
 */
#include "host/tesseract_model_finder.h"

#include <QDir>
#include <QFileInfo>

TesseractModelFinder::TesseractModelFinder(QStringList folders)
    : m_folders(std::move(folders))
{}

TesseractModelFinder TesseractModelFinder::fromEnvironment(const QProcessEnvironment &environment)
{
    const QString prefix = environment.value(QStringLiteral("TESSDATA_PREFIX"));
    if (!prefix.isEmpty())
        // The variable names the model folder itself or, as older releases had it, its parent.
        return TesseractModelFinder({prefix, QDir(prefix).filePath(QStringLiteral("tessdata"))});
    return TesseractModelFinder({QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"),
                                 QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata"),
                                 QStringLiteral("/usr/share/tessdata")});
}

std::optional<QString> TesseractModelFinder::find() const
{
    const QString model = language() + QStringLiteral(".traineddata");
    for (const QString &folder : m_folders) {
        // The first folder in list order wins, so with TESSDATA_PREFIX=/opt/m the folder /opt/m is
        // tried before /opt/m/tessdata; a directory bearing the model's name is not accepted.
        if (QFileInfo(QDir(folder).filePath(model)).isFile())
            return QDir(folder).absolutePath();
    }
    return std::nullopt;
}
