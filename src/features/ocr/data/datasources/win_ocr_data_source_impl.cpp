/*
 * Calls the host's OCR channel for one image or for a batch, and turns the reply into text or
 * OcrResultModel entries. Both methods follow the same path. An empty input returns without a
 * call. A channel error is logged and gives nothing, and so does a null value. A not-implemented
 * reply throws, and so does a reply of the wrong type. A std::exception thrown in the body is
 * caught in the same method, logged, and turned into nothing.
 */
#include "features/ocr/data/datasources/win_ocr_data_source_impl.h"

#include "core/log/i_log_repository.h"
#include "core/services/i_method_channel_invoker.h"
#include "core/utils/format_exception.h"

#include <exception>

namespace {

// A reply that is neither a value nor a channel error: the channel does not know the method.
void requireImplemented(const ChannelReply &reply, const QString &method)
{
    // This check runs after isError, so a channel error is logged rather than thrown.
    if (reply.isNotImplemented())
        throw ChannelReply::notImplementedFailure(WinOcrDataSourceImpl::channelName(), method);
}

QString channelErrorText(const QString &scope, const ChannelReply &reply)
{
    return QStringLiteral("WinOcrDataSource %1 PlatformException code=%2 msg=%3")
        .arg(scope, reply.errorCode(), reply.errorMessage());
}

} // namespace

WinOcrDataSourceImpl::WinOcrDataSourceImpl(std::shared_ptr<IMethodChannelInvoker> invoker,
                                           std::shared_ptr<ILogRepository> log)
    : m_invoker(std::move(invoker))
    , m_log(std::move(log))
{}

QCoro::Task<std::optional<QString>> WinOcrDataSourceImpl::getRawOcrText(QString imagePath)
{
    if (imagePath.isEmpty())
        co_return std::nullopt;
    const QString method = QStringLiteral("ocrText");
    try {
        const ChannelReply reply = co_await m_invoker->invoke(
            channelName(), method, QVariantMap{{QStringLiteral("imagePath"), imagePath}});
        if (reply.isError()) {
            m_log->logError(channelErrorText(QStringLiteral("single"), reply));
            co_return std::nullopt;
        }
        requireImplemented(reply, method);
        // Null is checked before the type, so a null reply means no text rather than a
        // FormatException.
        if (reply.value().isNull())
            co_return std::nullopt;
        if (reply.value().typeId() != QMetaType::QString)
            throw FormatException(QStringLiteral("ocrText reply is not text"));
        co_return reply.value().toString();
    } catch (const std::exception &error) {
        m_log->logError(QStringLiteral("WinOcrDataSource single unexpected error"), error);
    }
    co_return std::nullopt;
}

QCoro::Task<QList<OcrResultModel>> WinOcrDataSourceImpl::getRawOcrTextForImages(QStringList imagePaths)
{
    if (imagePaths.isEmpty())
        co_return {};
    const QString method = QStringLiteral("ocrBatch");
    try {
        const ChannelReply reply = co_await m_invoker->invoke(
            channelName(), method, QVariantMap{{QStringLiteral("imagePaths"), QVariant(imagePaths)}});
        if (reply.isError()) {
            m_log->logError(channelErrorText(QStringLiteral("batch"), reply));
            co_return {};
        }
        requireImplemented(reply, method);
        if (reply.value().isNull())
            co_return {};
        if (reply.value().typeId() != QMetaType::QVariantList)
            throw FormatException(QStringLiteral("ocrBatch reply is not a list"));
        QList<OcrResultModel> results;
        // An entry that fromVariant rejects throws out of the loop, so a partial list is never
        // returned.
        for (const QVariant &entry : reply.value().toList())
            results.append(OcrResultModel::fromVariant(entry));
        co_return results;
    } catch (const std::exception &error) {
        m_log->logError(QStringLiteral("WinOcrDataSource batch unexpected error"), error);
    }
    // Reached only after a caught exception.
    co_return {};
}
