#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Where the French recognition model lies. Packages put it in one of a few folders depending on the
// Tesseract release; TESSDATA_PREFIX, when set, is the only place looked at, so that a deployment
// (or a test) can choose its model without the system's one slipping in.
class TesseractModelFinder
{
public:
    explicit TesseractModelFinder(QStringList folders);
    static TesseractModelFinder fromEnvironment(const QProcessEnvironment &environment);

    static QString language() { return QStringLiteral("fra"); }
    const QStringList &folders() const { return m_folders; }
    // The folder that holds the model file, ready to hand to the engine.
    std::optional<QString> find() const;

private:
    const QStringList m_folders;
};
