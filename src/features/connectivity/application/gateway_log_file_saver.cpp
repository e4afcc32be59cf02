/*
 * Turns a log file sent by the gateway into a readable file on disk. safeName cuts the gateway's
 * name down to a base name with a text extension. save checks the temporary folder, then writes
 * the content into it on a worker thread. open hands that path to the configured text viewer. The
 * folder belongs to this saver, so the paths it returns live in a folder tied to the saver's
 * lifetime.
 */
#include "features/connectivity/application/gateway_log_file_saver.h"

#include "core/services/i_process_launcher.h"
#include "core/utils/app_exception.h"
#include "core/utils/safe_file_name.h"
#include "core/utils/worker_task.h"

#include <QDir>
#include <QSaveFile>

// QTemporaryDir replaces the XXXXXX tail with random characters, giving each saver its own folder;
// creating it can fail, which save checks before writing.
GatewayLogFileSaver::GatewayLogFileSaver(std::shared_ptr<IProcessLauncher> launcher, QString textViewer)
    : m_launcher(std::move(launcher))
    , m_textViewer(std::move(textViewer))
    , m_folder(QDir::tempPath() + QStringLiteral("/veltaro-gateway-logs-XXXXXX"))
{}

QString GatewayLogFileSaver::safeName(const QString &fileName)
{
    // Takes whichever separator comes last, so both '/' and '\\' paths lose their folders:
    // 'a\\b/c.log' gives 'c.log'. With no separator, -1 + 1 keeps the whole name.
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    QString name = SafeFileName::sanitize(fileName.mid(separator + 1));
    // A leading dot would hide the file, and "." or ".." sanitise to "_" already.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty() || name == QLatin1String("_"))
        name = QStringLiteral("gateway");
    const QString lower = name.toLower();
    // The extension check ignores case, so 'GW.LOG' stays as it is while 'gw.bin' becomes
    // 'gw.bin.log'.
    if (!lower.endsWith(QLatin1String(".log")) && !lower.endsWith(QLatin1String(".txt")))
        name += QStringLiteral(".log");
    return SafeFileName::sanitize(name);
}

QCoro::Task<QString> GatewayLogFileSaver::save(LogFileEntity file)
{
    if (!m_folder.isValid())
        throw AppException(
            QStringLiteral("Cannot create a folder for the gateway's logs: %1").arg(m_folder.errorString()));
    const QString path = m_folder.filePath(safeName(file.fileName()));
    // The content is captured into the lambda by value, so the worker never reaches back into
    // file. QSaveFile writes to a temporary file and replaces path only on commit, so a failed
    // write leaves no partial log behind.
    co_await runOnWorker([path, content = file.content()] {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(content.toUtf8()) < 0 ||
            !out.commit())
            throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
    });
    co_return path;
}

void GatewayLogFileSaver::open(const QString &path) const
{
    m_launcher->startDetached(m_textViewer, {QDir::toNativeSeparators(path)});
}
