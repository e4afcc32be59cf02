#pragma once

#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <vector>

class QImage;

namespace tesseract {
class TessBaseAPI;
}

// A few warm recognition engines and the worker threads that use them. Loading the model takes far
// longer than reading a short line, so an engine is created once, on first need, and kept; an engine
// is not safe to share, so each one serves one worker at a time, and there are never more workers
// than engines.
class TesseractEnginePool
{
public:
    TesseractEnginePool(QString modelFolder, QString language, int size);
    ~TesseractEnginePool();
    TesseractEnginePool(const TesseractEnginePool &) = delete;
    TesseractEnginePool &operator=(const TesseractEnginePool &) = delete;

    QThreadPool &workers() { return m_workers; }

    // Blocks until an engine is free: call it from a worker, never from the window's thread. The
    // text is one line per recognised line, joined by "\n", empty when the picture shows none.
    QString recognise(const QImage &picture);

private:
    std::unique_ptr<tesseract::TessBaseAPI> take();
    void giveBack(std::unique_ptr<tesseract::TessBaseAPI> engine);
    std::unique_ptr<tesseract::TessBaseAPI> createEngine() const;

    const QString m_modelFolder;
    const QString m_language;
    const int m_size;
    QMutex m_mutex;
    QWaitCondition m_released;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> m_idle;
    int m_created = 0;
    // Declared last: its threads are joined before the engines they use are destroyed.
    QThreadPool m_workers;
};
