#pragma once

// What the range stream benchmark measures in a program that shows the unit's
// range stream, the same way in Lumvane's range monitor and in the minimal
// program beside it: from the first reading shown, for a number of seconds,
// the process's CPU time over the wall time, the reads handled, the readings
// shown (reads after which the readouts show a new value) and the worst stall
// of the event loop (how late a 10 ms probe timer ticked, at most).
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

class StreamProbe : public QObject
{
public:
    StreamProbe(const char *name, int seconds, std::function<void()> done)
        : m_name(name)
        , m_seconds(seconds)
        , m_done(std::move(done))
    {
        m_probe.setTimerType(Qt::PreciseTimer);
        m_probe.setInterval(ProbeMs);
        connect(&m_probe, &QTimer::timeout, this, [this] { tick(); });
    }

    // After each read the program handled: what its two readouts show now.
    void read(const QString &shown)
    {
        if (m_finished)
            return;
        if (!m_running) {
            if (shown == m_shown)
                return; // nothing shown yet
            start();
        }
        ++m_reads;
        if (shown != m_shown)
            ++m_changes;
        m_shown = shown;
    }

    // The readouts' text before any reading.
    void setInitial(const QString &shown) { m_shown = shown; }

    // Measures from now, without waiting for a reading.
    void begin()
    {
        if (!m_running && !m_finished)
            start();
    }

private:
    static constexpr int ProbeMs = 10;

    static double cpuSeconds()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    void start()
    {
        m_running = true;
        m_cpuAtStart = cpuSeconds();
        m_wall.start();
        m_sinceTick.start();
        m_probe.start();
        QTimer::singleShot(m_seconds * 1000, Qt::PreciseTimer, this, [this] { finish(); });
    }

    void tick()
    {
        const double late = double(m_sinceTick.nsecsElapsed()) / 1e6 - ProbeMs;
        m_sinceTick.restart();
        m_worstStallMs = std::max(m_worstStallMs, late);
    }

    void finish()
    {
        m_finished = true;
        m_probe.stop();
        const double wall = double(m_wall.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - m_cpuAtStart;
        std::printf("%s seconds=%.3f cpu=%.3f share=%.1f reads=%lld shown=%lld stall_ms=%.1f\n", m_name, wall, cpu,
            100.0 * cpu / wall, m_reads, m_changes, m_worstStallMs);
        std::fflush(stdout);
        m_done();
    }

    const char *m_name;
    int m_seconds;
    std::function<void()> m_done;
    QTimer m_probe;
    QElapsedTimer m_wall;
    QElapsedTimer m_sinceTick;
    double m_cpuAtStart = 0;
    double m_worstStallMs = 0;
    long long m_reads = 0;
    long long m_changes = 0;
    QString m_shown;
    bool m_running = false;
    bool m_finished = false;
};
