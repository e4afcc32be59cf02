#pragma once

#include "core/log/i_log_repository.h"
#include "core/services/i_process_launcher.h"
#include "core/services/platform_programs.h"
#include "features/log/data/log_file_writer.h"
#include "features/log/domain/i_cloud_log_sink.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>

// Writes every entry to this instance's file and hands errors and exceptions to the cloud sink
// once one is attached (the cloud comes up late in start-up; until then the file is all).
class LogRepositoryImpl final : public ILogRepository
{
public:
    LogRepositoryImpl(std::unique_ptr<LogFileWriter> writer, std::shared_ptr<IProcessLauncher> launcher,
                      PlatformPrograms programs);

    // Resolves the log directory and starts the writer of "<directory>/<fileName>".
    static QCoro::Task<std::shared_ptr<LogRepositoryImpl>> create(QString fileName,
                                                                  std::shared_ptr<IProcessLauncher> launcher,
                                                                  PlatformPrograms programs,
                                                                  LogFileWriterOptions options = {});
    // The "logs" folder of the per-user application data, created with its parents.
    static QCoro::Task<QString> getLogDirectoryPath();

    const QString &fileName() const { return m_writer->fileName(); }
    QString currentFilePath() const { return m_writer->currentFilePath(); }
    void attachCloudSink(std::shared_ptr<ICloudLogSink> sink);

    QCoro::Task<> openLogsFolder() override;
    QCoro::Task<> openLatestLogFile() override;

protected:
    void record(LogLevel level, const QString &message, const std::exception *error,
                const StackTrace &stack) override;

private:
    StackTrace callerStack() const;
    static QCoro::Task<> handToCloud(std::shared_ptr<ICloudLogSink> sink, CloudLogEntry entry,
                                     QPointer<LogFileWriter> writer);

    std::unique_ptr<LogFileWriter> m_writer;
    std::shared_ptr<IProcessLauncher> m_launcher;
    PlatformPrograms m_programs;
    std::shared_ptr<ICloudLogSink> m_cloudSink;
};
