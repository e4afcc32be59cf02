/*
 * Answers the OCR channel's calls. handle dispatches on the method name; each method checks its
 * argument, then gets the engine pool through pool(), which builds it under a mutex on the first
 * call that finds the model. startRecognition loads and reads each picture on a pool worker, and
 * the coroutine awaits that future, so the calling thread is not held. A picture that cannot be
 * loaded gives a null text, while a missing model gives an error reply and a log entry on every
 * such call.
 */
#include "host/tesseract_ocr_service.h"

#include "core/log/i_log_repository.h"
#include "host/method_channel_registry.h"
#include "host/tesseract_engine_pool.h"

#include <QCoroFuture>
#include <QFuture>
#include <QImage>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;

namespace {

MethodReply invalidArgument(const QString &message)
{
    return MethodReply::error(QStringLiteral("invalid_argument"), message);
}

// Returns null unless the argument is a map holding `key` with a string value, so a value of the
// wrong type is treated like a missing key.
const std::string *textField(const EncodableValue &argument, const char *key)
{
    const auto *map = std::get_if<EncodableMap>(&argument);
    if (!map)
        return nullptr;
    const auto found = map->find(key);
    return found == map->end() ? nullptr : std::get_if<std::string>(&found->second);
}

// The text of one file, or none when it cannot be read as a picture; runs on a worker of the pool.
QFuture<std::optional<QString>> startRecognition(TesseractEnginePool &pool, const QString &path)
{
    // The lambda captures the pool by reference and the path by value, so the pool must stay alive
    // until the task ends; the service owns it for its whole life.
    return QtConcurrent::run(&pool.workers(), [&pool, path]() -> std::optional<QString> {
        const QImage picture(path);
        if (picture.isNull())
            return std::nullopt;
        return pool.recognise(picture);
    });
}

// A missing text (the picture could not be loaded) becomes a null value, while an empty string
// stays an empty string, so the caller can tell "no picture" from "no text".
EncodableValue textValue(const std::optional<QString> &text)
{
    return text ? EncodableValue(text->toStdString()) : EncodableValue();
}

} // namespace

TesseractOcrService::TesseractOcrService(TesseractModelFinder finder, int engines,
                                         std::shared_ptr<ILogRepository> log)
    : m_finder(std::move(finder))
    , m_engines(engines)
    , m_log(std::move(log))
{}

TesseractOcrService::~TesseractOcrService() = default;

void TesseractOcrService::serve(const std::shared_ptr<TesseractOcrService> &service,
                                MethodChannelRegistry &registry)
{
    // The handler holds its own shared_ptr copy, so the service lives at least as long as the
    // registry keeps the handler.
    registry.addNative(channelName(), [service](QString method, MethodReply::Value argument) {
        return service->handle(std::move(method), std::move(argument));
    });
}

QCoro::Task<MethodReply> TesseractOcrService::handle(QString method, MethodReply::Value argument)
{
    // Any other name, including a known one spelled with different case, gets notImplemented.
    if (method == QLatin1String("ocrText"))
        co_return co_await ocrText(std::move(argument));
    if (method == QLatin1String("ocrBatch"))
        co_return co_await ocrBatch(std::move(argument));
    co_return MethodReply::notImplemented();
}

QCoro::Task<MethodReply> TesseractOcrService::ocrText(MethodReply::Value argument)
{
    const std::string *path = textField(argument, "imagePath");
    if (!path)
        co_return invalidArgument(
            QStringLiteral("Argument invalide : « imagePath » doit être le chemin d'une image."));
    TesseractEnginePool *const engines = pool();
    if (!engines)
        co_return modelMissing();
    const QString file = QString::fromStdString(*path);
    const std::optional<QString> text = co_await startRecognition(*engines, file);
    co_return MethodReply::success(textValue(text));
}

QCoro::Task<MethodReply> TesseractOcrService::ocrBatch(MethodReply::Value argument)
{
    const auto *map = std::get_if<EncodableMap>(&argument);
    // The default iterator is never compared when map is null, because the && below stops first.
    const auto found = map ? map->find("imagePaths") : EncodableMap::const_iterator();
    const auto *list = map && found != map->end() ? std::get_if<EncodableList>(&found->second) : nullptr;
    // An empty list passes, since all_of over nothing is true, and yields an empty result list; a
    // single non-string entry rejects the whole call before any recognition starts.
    const bool allText = list && std::all_of(list->begin(), list->end(), [](const EncodableValue &item) {
                             return std::holds_alternative<std::string>(item);
                         });
    if (!allText)
        co_return invalidArgument(
            QStringLiteral("Argument invalide : « imagePaths » doit être une liste de chemins d'images."));
    TesseractEnginePool *const engines = pool();
    if (!engines)
        co_return modelMissing();

    // Every picture is queued at once; the pool runs as many as it has engines, in any order, and
    // the answer keeps the order of the request.
    std::vector<QFuture<std::optional<QString>>> pending;
    pending.reserve(list->size());
    for (const EncodableValue &item : *list) {
        const QString file = QString::fromStdString(std::get<std::string>(item));
        pending.push_back(startRecognition(*engines, file));
    }
    EncodableList results;
    results.reserve(list->size());
    // Results are awaited in request order: if the third picture finishes first, its result waits
    // until the first two are in, so results[i] always pairs with request entry i.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const std::optional<QString> text = co_await pending[i];
        // The path sent back is the request's own value, not the converted QString.
        results.push_back(EncodableMap{{"path", (*list)[i]}, {"text", textValue(text)}});
    }
    co_return MethodReply::success(std::move(results));
}

TesseractEnginePool *TesseractOcrService::pool()
{
    // The lock makes concurrent first calls build a single pool.
    const QMutexLocker lock(&m_mutex);
    if (!m_pool) {
        const std::optional<QString> folder = m_finder.find();
        // Nothing is cached when the model is missing, so each later call searches the folders
        // again and can succeed once the model is installed.
        if (!folder)
            return nullptr;
        m_pool = std::make_unique<TesseractEnginePool>(*folder, TesseractModelFinder::language(), m_engines);
    }
    return m_pool.get();
}

MethodReply TesseractOcrService::modelMissing() const
{
    m_log->logError(QStringLiteral("The French text recognition model is missing; looked in: %1")
                        .arg(m_finder.folders().join(QStringLiteral(", "))));
    return MethodReply::error(
        QStringLiteral("ocr_model_missing"),
        QStringLiteral("Le modèle de reconnaissance du texte (français) est introuvable."));
}
