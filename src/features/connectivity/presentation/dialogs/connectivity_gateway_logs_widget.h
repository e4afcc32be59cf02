#pragma once

#include "features/gateway/domain/entities/log_file_entity.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class BusyButton;
class GatewayLogFileSaver;
class GetLatestLogFileUseCase;
class GetLogFilesUseCase;
class QLabel;

// Fetches the gateway's latest log file, or all of them, writes them and opens them in the text
// viewer. Each button refuses a second click while its own fetch runs; the two may run together.
class ConnectivityGatewayLogsWidget final : public QWidget
{
    Q_OBJECT
public:
    struct Collaborators
    {
        std::shared_ptr<GetLatestLogFileUseCase> latest;
        std::shared_ptr<GetLogFilesUseCase> all;
        std::shared_ptr<GatewayLogFileSaver> saver;
    };

    explicit ConnectivityGatewayLogsWidget(Collaborators with, QWidget *parent = nullptr);

    QString errorText() const;

private:
    QCoro::Task<> fetchLatest();
    QCoro::Task<> fetchAll();
    // Writes and opens one file; an opening that fails leaves its message and lets the next go on.
    static QCoro::Task<> saveAndOpen(QPointer<ConnectivityGatewayLogsWidget> self, Collaborators with,
                                     LogFileEntity file);
    void setError(const QString &text);

    Collaborators m_with;
    BusyButton *m_latestButton;
    BusyButton *m_allButton;
    QWidget *m_errorBox;
    QLabel *m_error;
};
