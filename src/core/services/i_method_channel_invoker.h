#pragma once

#include "core/services/channel_reply.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

// Calls a channel of the desktop host from a feature, which may not see the host itself.
// Arguments and values are null, bool, qint64, double, QString, QByteArray, QVariantList and
// QVariantMap (string keys), nested as the channel needs. Failures of the channel come back as
// error replies; an argument of any other type is thrown.
class IMethodChannelInvoker
{
public:
    virtual ~IMethodChannelInvoker() = default;

    virtual QCoro::Task<ChannelReply> invoke(QString channel, QString method, QVariant argument = {}) = 0;
};
