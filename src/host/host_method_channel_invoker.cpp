#include "host/host_method_channel_invoker.h"

#include "host/encodable_variant_converter.h"
#include "host/method_channel_registry.h"

HostMethodChannelInvoker::HostMethodChannelInvoker(std::shared_ptr<MethodChannelRegistry> registry)
    : m_registry(std::move(registry))
{}

QCoro::Task<ChannelReply> HostMethodChannelInvoker::invoke(QString channel, QString method, QVariant argument)
{
    // Converted before the first suspension, so that a bad argument fails the call at once.
    auto encoded = EncodableVariantConverter::toEncodable(argument);
    // The registry may go while the call runs on a plug-in's worker; the call keeps it.
    const auto registry = m_registry;
    const MethodReply reply =
        co_await registry->invoke(std::move(channel), std::move(method), std::move(encoded));
    switch (reply.kind()) {
    case MethodReply::Kind::Success:
        co_return ChannelReply::success(EncodableVariantConverter::toVariant(reply.value()));
    case MethodReply::Kind::Error:
        // No details stays no value rather than a null one.
        co_return ChannelReply::error(
            reply.errorCode(), reply.errorMessage(),
            reply.value().isNull() ? QVariant() : EncodableVariantConverter::toVariant(reply.value()));
    case MethodReply::Kind::NotImplemented:
        break;
    }
    co_return ChannelReply::notImplemented();
}
