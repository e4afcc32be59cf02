/*
 * Builds the ping object and recognises a pong; a missing or non-string type never counts as one.
 */
#include "features/api_server/domain/entities/web_socket_messages.h"

#include <QJsonValue>

QJsonObject WebSocketMessages::ping()
{
    return {{QStringLiteral("type"), QStringLiteral("ping")}};
}

bool WebSocketMessages::isPong(const QJsonObject &message)
{
    return message.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("pong"));
}
