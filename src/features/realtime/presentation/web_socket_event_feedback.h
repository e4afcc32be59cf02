#pragma once

#include "features/realtime/application/i_web_socket_event_feedback.h"

#include <QElapsedTimer>

#include <deque>

class QWidget;

// The notices and the dialog of other workstations' changes, on the root navigator's current
// page; nothing is shown while there is none.
class WebSocketEventFeedback final : public IWebSocketEventFeedback
{
public:
    // Past this many a second (a colleague's import, a reconnection) nobody reads them: the lists
    // show the changes and further notices of the burst are left out.
    static constexpr int maxNoticesPerSecond = 5;

    WebSocketEventFeedback();

    void showNotice(const Notice &notice) override;
    void showThumbnailNotice(const ThumbnailNotice &notice) override;
    QCoro::Task<> showPatientDeletedDialog() override;

    // The notice's icon: a light grey disc with the symbol in blue, or in red for what is gone.
    static QIcon symbolIcon(Symbol symbol);

private:
    static QWidget *context();
    bool admitNotice();

    QElapsedTimer m_clock;
    std::deque<qint64> m_recentNotices; // when the last notices were shown, oldest first
};
