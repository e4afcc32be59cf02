#pragma once

#include "host/method_reply.h"
#include "host/tesseract_model_finder.h"

#include <QCoroTask>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ILogRepository;
class MethodChannelRegistry;
class TesseractEnginePool;

// The host's text-recognition channel "veltaro/ocr": "ocrText" reads one picture file, "ocrBatch"
// reads several spread over the cores. Recognition runs on the engine pool's workers, so the
// window's thread only waits for the answer. Engines load on the first call, not at start-up: a
// session that never reads a name pays nothing.
class TesseractOcrService
{
public:
    TesseractOcrService(TesseractModelFinder finder, int engines, std::shared_ptr<ILogRepository> log);
    ~TesseractOcrService();
    TesseractOcrService(const TesseractOcrService &) = delete;
    TesseractOcrService &operator=(const TesseractOcrService &) = delete;

    static QString channelName() { return QStringLiteral("veltaro/ocr"); }
    // Serves the channel on the registry for as long as the registry lives.
    static void serve(const std::shared_ptr<TesseractOcrService> &service, MethodChannelRegistry &registry);

    QCoro::Task<MethodReply> handle(QString method, MethodReply::Value argument);

private:
    QCoro::Task<MethodReply> ocrText(MethodReply::Value argument);
    QCoro::Task<MethodReply> ocrBatch(MethodReply::Value argument);
    // The pool, created with the first call that finds the model; none when the model is missing.
    TesseractEnginePool *pool();
    MethodReply modelMissing() const;

    const TesseractModelFinder m_finder;
    const int m_engines;
    const std::shared_ptr<ILogRepository> m_log;
    QMutex m_mutex;
    std::unique_ptr<TesseractEnginePool> m_pool;
};
