#pragma once

#include "core/services/i_method_channel_invoker.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// Answers the methods a test scripts and passes the others to `fallback` (a real channel), or
// answers "not implemented" without one; every call is kept, so that a test can tell which
// methods were asked.
class ScriptedMethodChannelInvoker final : public IMethodChannelInvoker
{
public:
    using Answer = std::function<ChannelReply(const QVariant &argument)>;
    struct Call
    {
        QString channel;
        QString method;
        QVariant argument;
    };

    explicit ScriptedMethodChannelInvoker(std::shared_ptr<IMethodChannelInvoker> fallback = nullptr)
        : m_fallback(std::move(fallback))
    {}

    void script(const QString &method, Answer answer) { m_answers.insert(method, std::move(answer)); }

    QStringList methodsCalled() const
    {
        QStringList methods;
        for (const Call &call : calls)
            methods << call.method;
        return methods;
    }

    QList<Call> calls;

    QCoro::Task<ChannelReply> invoke(QString channel, QString method, QVariant argument = {}) override
    {
        calls.append({channel, method, argument});
        if (const auto answer = m_answers.constFind(method); answer != m_answers.cend())
            co_return (*answer)(argument);
        if (m_fallback)
            co_return co_await m_fallback->invoke(channel, method, argument);
        co_return ChannelReply::notImplemented();
    }

private:
    const std::shared_ptr<IMethodChannelInvoker> m_fallback;
    QHash<QString, Answer> m_answers;
};
