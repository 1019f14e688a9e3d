#pragma once

// What the range stream benchmark measures in a program that shows the unit's
// range stream in two readouts, the same way in Lumvane's range monitor and in
// the minimal program beside it: from the first reading shown, for a number of
// seconds, the process's CPU time over the wall time, the reads handled, the
// readings shown (reads after which the readouts show a new value), how often
// each readout is drawn, the age of the text a readout draws (how long before
// the drawing the read that brought it was handled), and the worst stall of
// the event loop (how late a 10 ms probe timer ticked, at most).
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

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
        m_clock.start();
    }

    // The program's two readouts, feet and inches, as they are before any
    // reading.
    void watch(QLabel *feet, QLabel *inches)
    {
        m_readouts[0].label = feet;
        m_readouts[1].label = inches;
        for (Readout &readout : m_readouts) {
            readout.text = readout.label->text();
            readout.label->installEventFilter(this);
        }
        m_shown = feet->text() + inches->text();
    }

    // After each read the program handled, once it has set its readouts.
    void read()
    {
        if (m_finished)
            return;
        const QString shown = m_readouts[0].label->text() + m_readouts[1].label->text();
        if (!m_running) {
            if (shown == m_shown)
                return; // nothing shown yet
            start();
        }
        ++m_reads;
        if (shown != m_shown)
            ++m_changes;
        m_shown = shown;
        for (Readout &readout : m_readouts) {
            if (readout.label->text() != readout.text) {
                readout.text = readout.label->text();
                readout.sinceNs = m_clock.nsecsElapsed();
            }
        }
    }

    // Measures from now, without waiting for a reading.
    void begin()
    {
        if (!m_running && !m_finished)
            start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_running || m_finished)
            return false;
        for (Readout &readout : m_readouts) {
            if (readout.label != watched)
                continue;
            ++readout.paints;
            // A text set other than by a read, which the probe has not seen,
            // counts as brand new.
            if (readout.label->text() == readout.text)
                m_agesMs.push_back(double(m_clock.nsecsElapsed() - readout.sinceNs) / 1e6);
            else
                m_agesMs.push_back(0);
        }
        return false;
    }

private:
    static constexpr int ProbeMs = 10;

    struct Readout {
        QLabel *label = nullptr;
        QString text; // as of the last read
        qint64 sinceNs = 0; // when the read that brought it was handled
        long long paints = 0;
    };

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
        // The age a share of the drawings stays within: 0.5 the median, 1 the worst.
        const auto ageWithin = [this](double share) {
            if (m_agesMs.empty())
                return 0.0;
            const auto at = m_agesMs.begin()
                + std::ptrdiff_t(std::min(m_agesMs.size() - 1, size_t(share * double(m_agesMs.size()))));
            std::nth_element(m_agesMs.begin(), at, m_agesMs.end());
            return *at;
        };
        std::printf("%s seconds=%.3f cpu=%.3f share=%.1f reads=%lld shown=%lld stall_ms=%.1f feet_paints_s=%.1f "
                    "inches_paints_s=%.1f age_median_ms=%.1f age_worst_ms=%.1f age_p99_ms=%.1f\n",
            m_name, wall, cpu, 100.0 * cpu / wall, m_reads, m_changes, m_worstStallMs,
            double(m_readouts[0].paints) / wall, double(m_readouts[1].paints) / wall, ageWithin(0.5), ageWithin(1),
            ageWithin(0.99));
        std::fflush(stdout);
        m_done();
    }

    const char *m_name;
    int m_seconds;
    std::function<void()> m_done;
    QTimer m_probe;
    QElapsedTimer m_clock;
    QElapsedTimer m_wall;
    QElapsedTimer m_sinceTick;
    double m_cpuAtStart = 0;
    double m_worstStallMs = 0;
    long long m_reads = 0;
    long long m_changes = 0;
    std::array<Readout, 2> m_readouts {};
    QString m_shown;
    std::vector<double> m_agesMs;
    bool m_running = false;
    bool m_finished = false;
};
