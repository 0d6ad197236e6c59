// The in-process end point of a start-up: the first paint of the watched window, with the
// process's own peak memory at that moment, printed as "<ms since spawn> <peak RSS KiB>".
#pragma once

#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <sys/resource.h>

namespace startupbench {

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Quits on the first paint of the watched window and prints the figures.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(qint64 spawnedNs) : m_spawnedNs(spawnedNs) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            const double ms = double(monotonicNs() - m_spawnedNs) / 1e6;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.3f %ld\n", ms, usage.ru_maxrss);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_spawnedNs;
    bool m_done = false;
};

} // namespace startupbench
