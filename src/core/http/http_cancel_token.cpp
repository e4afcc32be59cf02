#include "core/http/http_cancel_token.h"

void HttpCancelToken::cancel()
{
    // Requests listen for one signal; a second cancel has nothing left to stop.
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}
