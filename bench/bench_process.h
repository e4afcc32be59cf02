#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

// A benchmark runs offscreen unless told otherwise, with its per-user folders in `home` so that
// it never reads or fills the folders of whoever runs it. Called before the application exists.
inline void useBenchHome(const QTemporaryDir &home)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
}

// The process's resident memory in KiB, or -1 where the system does not tell it.
inline qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Runs the event loop (not a busy loop: the measurements share this thread) until `condition`
// holds or the time is up.
template <typename Condition> bool waitUntil(Condition condition, int milliseconds)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() >= milliseconds)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    return condition();
}

// The median of `runs` timed runs of `run`, in milliseconds.
// The medians of two runs timed in turn, so that a slow spell of the machine weighs on both alike.
template <typename First, typename Second>
std::pair<double, double> interleavedMedianMilliseconds(int runs, First first, Second second)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        first();
        firstTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        second();
        secondTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(firstTimes.begin(), firstTimes.end());
    std::sort(secondTimes.begin(), secondTimes.end());
    return {firstTimes[firstTimes.size() / 2], secondTimes[secondTimes.size() / 2]};
}

template <typename Run> double medianMilliseconds(int runs, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
