#include "host/tesseract_engine_pool.h"

#include <QImage>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QStringList>

#include <tesseract/baseapi.h>

#include <stdexcept>

namespace {

// Text pictures are screenshots and printed sheets; 300 dpi keeps Tesseract's size heuristics in
// their usual range and silences its warning about a missing resolution.
constexpr int kSourceResolution = 300;

QString linesOf(const char *utf8)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(utf8).split(QLatin1Char('\n'))) {
        // Tesseract ends paragraphs with an empty line and may leave trailing blanks.
        const QString kept = line.trimmed();
        if (!kept.isEmpty())
            lines.append(kept);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TesseractEnginePool::TesseractEnginePool(QString modelFolder, QString language, int size)
    : m_modelFolder(std::move(modelFolder))
    , m_language(std::move(language))
    , m_size(qMax(1, size))
{
    // Each engine is worth more on one thread, with parallelism coming from several engines: the
    // client limits Tesseract's OpenMP threads at start-up (OpenMpThreadLimit).
    m_workers.setMaxThreadCount(m_size);
    // An idle worker keeps its thread: the next batch starts without thread creation.
    m_workers.setExpiryTimeout(-1);
}

TesseractEnginePool::~TesseractEnginePool()
{
    m_workers.waitForDone();
}

QString TesseractEnginePool::recognise(const QImage &picture)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    auto engine = take();
    const auto back = qScopeGuard([&] { giveBack(std::move(engine)); });
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    engine->SetSourceResolution(kSourceResolution);
    const std::unique_ptr<char[]> utf8(engine->GetUTF8Text());
    engine->Clear();
    const QString text = utf8 ? linesOf(utf8.get()) : QString();
    return text;
}

std::unique_ptr<tesseract::TessBaseAPI> TesseractEnginePool::take()
{
    {
        QMutexLocker lock(&m_mutex);
        while (m_idle.empty() && m_created >= m_size)
            m_released.wait(&m_mutex);
        if (!m_idle.empty()) {
            auto engine = std::move(m_idle.back());
            m_idle.pop_back();
            return engine;
        }
        ++m_created;
    }
    // Loaded outside the lock: two workers may each load their engine at the same time.
    try {
        return createEngine();
    } catch (...) {
        const QMutexLocker lock(&m_mutex);
        --m_created;
        m_released.wakeOne();
        throw;
    }
}

void TesseractEnginePool::giveBack(std::unique_ptr<tesseract::TessBaseAPI> engine)
{
    const QMutexLocker lock(&m_mutex);
    m_idle.push_back(std::move(engine));
    m_released.wakeOne();
}

std::unique_ptr<tesseract::TessBaseAPI> TesseractEnginePool::createEngine() const
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray folder = m_modelFolder.toUtf8();
    const QByteArray language = m_language.toUtf8();
    if (engine->Init(folder.constData(), language.constData(), tesseract::OEM_DEFAULT) != 0)
        throw std::runtime_error(QStringLiteral("the text recognition model %1 in %2 did not load")
                                     .arg(m_language, m_modelFolder)
                                     .toStdString());
    // The pictures are a name label or a few lines of a window: one block of text, no page layout.
    engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    return engine;
}
