#pragma once

#include "features/realtime/application/i_web_socket_event_feedback.h"

class QWidget;

// The notices and the dialog of other workstations' changes, on the root navigator's current
// page; nothing is shown while there is none.
class WebSocketEventFeedback final : public IWebSocketEventFeedback
{
public:
    void showNotice(const Notice &notice) override;
    void showThumbnailNotice(const ThumbnailNotice &notice) override;
    QCoro::Task<> showPatientDeletedDialog() override;

    // The notice's icon: a light grey disc with the symbol in blue, or in red for what is gone.
    static QIcon symbolIcon(Symbol symbol);

private:
    static QWidget *context();
};
