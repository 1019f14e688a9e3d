#include "TestSupport.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "Centring.h"
#include "FakeUnit.h"
#include "LabelPacer.h"
#include "Resources.h"
#include "UnitBehaviour.h"
#include "UnitSocket.h"
#include "frmCSU.h"
#include "frmMain.h"
#include "frmMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Each time a label is drawn: when (on the log's own clock), with what text
// and whether all of it was drawn.
class PaintLog : public QObject
{
public:
    struct Paint {
        qint64 atNs;
        QString text;
        bool whole;
    };

    explicit PaintLog(std::initializer_list<QLabel *> labels)
    {
        m_clock.start();
        for (QLabel *label : labels)
            label->installEventFilter(this);
    }

    QList<Paint> of(const QLabel *label) const { return m_paints.value(label); }
    QStringList textsOf(const QLabel *label) const
    {
        QStringList texts;
        for (const Paint &paint : of(label))
            texts << paint.text;
        return texts;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto *label = static_cast<QLabel *>(watched);
            const bool whole = (QRegion(label->rect()) - static_cast<QPaintEvent *>(event)->region()).isEmpty();
            m_paints[watched].append({m_clock.nsecsElapsed(), label->text(), whole});
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
    QHash<const QObject *, QList<Paint>> m_paints;
};

// The range monitor: its window, its link to the unit, the range stream and
// the readouts, against the fake unit.
class TestMonitor : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    std::unique_ptr<UnitBehaviour> m_behaviour;

    // Connects after 50 ms. The stream is asked for at the declared 500 ms:
    // a "D1" that went out before the fake unit's first sample (10 ms) was
    // read would switch the stream off again, and on a busy machine a
    // shorter period leaves too little room for that round trip.
    static frmMonitor *openFast(frmMonitor *monitor = Lumvane::frmMonitor())
    {
        TestSupport::runTimersFaster(monitor, 20, {"timerToggleDiag"});
        return monitor;
    }

    // The window with no link, which would set the readouts too: only the
    // test sets them.
    frmMonitor *openUnlinked()
    {
        m_unit->setMode(FakeUnit::Mode::Silent);
        frmMonitor *monitor = Lumvane::frmMonitor();
        monitor->timerTCPConnect()->stop();
        return monitor;
    }

    static bool connected(const frmMonitor *monitor)
    {
        return monitor->windowTitle() == QLatin1String("Telvaris - Connected");
    }

    // "D1" frames the unit received on one connection (0 before it exists).
    int toggles(int connection) const
    {
        if (connection >= m_unit->connectionCount())
            return 0;
        return int(m_unit->connection(connection).frames.count("D1"));
    }

    // The connection the monitor streams on: the one that carried a "D1".
    int monitorConnection() const
    {
        for (int i = 0; i < m_unit->connectionCount(); ++i)
            if (toggles(i) > 0)
                return i;
        return -1;
    }

    static QPoint centred(const QWidget *window)
    {
        return centredTopLeft(QGuiApplication::primaryScreen()->availableGeometry().size(), window->size());
    }

private slots:
    void init()
    {
        QVERIFY(TestSupport::beginUnitTest(m_unit, m_behaviour));
        m_behaviour->setStreamPeriod(10);
    }
    void cleanup() { TestSupport::endUnitTest(m_unit, m_behaviour); }

    void builtAsDeclared()
    {
        m_unit->setMode(FakeUnit::Mode::Silent);
        frmMonitor *monitor = Lumvane::frmMonitor();
        QCOMPARE(Lumvane::frmMonitor(), monitor);
        QVERIFY(!monitor->isHidden());
        QCOMPARE(monitor->windowTitle(), QStringLiteral("Range Monitor"));
        QCOMPARE(monitor->size(), QSize(1106, 644));
        QCOMPARE(monitor->minimumSize(), monitor->maximumSize());
        const Qt::WindowFlags flags = monitor->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)));
        QVERIFY(!monitor->findChild<QMenuBar *>());
        QVERIFY(monitor->autoFillBackground());
        QCOMPARE(monitor->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(monitor->geometry().topLeft(), centred(monitor));

        // The eight controls in the order they are created.
        QStringList order;
        for (const QObject *child : monitor->children())
            if (!child->objectName().isEmpty())
                order << child->objectName();
        QCOMPARE(order,
            (QStringList {"txtFeet", "txtInches", "TCPSocket1", "timerTCPConnect", "timerToggleDiag", "Canvas1",
                "Label1", "Rectangle1"}));

        struct Expected {
            QWidget *control;
            QRect geometry;
            QString text;
            int textSize;
        };
        const Expected controls[] = {
            {monitor->txtFeet(), {106, 209, 452, 346}, "00", 350},
            {monitor->txtInches(), {632, 212, 347, 250}, "00", 250},
            {monitor->Canvas1(), {245, 10, 615, 203}, "", 0},
            {monitor->Label1(), {632, 500, 454, 124}, "FT - IN", 115},
            {monitor->Rectangle1(), {562, 269, 8, 346}, "", 0},
        };
        for (const Expected &e : controls) {
            const QByteArray name = e.control->objectName().toLatin1();
            QVERIFY2(e.control->geometry() == e.geometry, name);
            QVERIFY2(e.control->focusPolicy() == Qt::NoFocus, name);
            QVERIFY2(e.control->isEnabled() && !e.control->isHidden() && e.control->toolTip().isEmpty(), name);
            auto *label = qobject_cast<QLabel *>(e.control);
            if (!label)
                continue;
            QCOMPARE(label->text(), e.text);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            QVERIFY2(!label->autoFillBackground() && !label->wordWrap(), name);
            QVERIFY2(label->textInteractionFlags() == Qt::NoTextInteraction, name);
            const QFont font = label->font();
            QVERIFY2(!font.bold() && !font.italic() && !font.underline(), name);
            // The declared size, or a little less where the font would not fit.
            QVERIFY2(font.pixelSize() <= e.textSize && font.pixelSize() >= e.textSize * 3 / 4,
                qPrintable(QString::number(font.pixelSize())));
        }
        QCOMPARE(monitor->Canvas1()->backdrop().size(), Resources::vesktelvarisheader().size());
        QVERIFY(!monitor->Canvas1()->backdrop().isNull());
        QCOMPARE(monitor->Rectangle1()->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(monitor->Rectangle1()->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(monitor->Rectangle1()->lineWidth(), 1);

        QCOMPARE(monitor->TCPSocket1()->Address(), m_unit->address().toString());
        QCOMPARE(monitor->TCPSocket1()->Port(), m_unit->port());
        QCOMPARE(monitor->timerTCPConnect()->interval(), 1000);
        QCOMPARE(monitor->timerToggleDiag()->interval(), 500);
        QVERIFY(monitor->timerTCPConnect()->isActive());
        QVERIFY(!monitor->timerToggleDiag()->isActive());
        QVERIFY(!monitor->timerTCPConnect()->isSingleShot() && !monitor->timerToggleDiag()->isSingleShot());

        // A connect that completes after the loop has stopped changes nothing.
        monitor->timerTCPConnect()->stop();
        monitor->TCPSocket1_Connected();
        QCOMPARE(monitor->windowTitle(), QStringLiteral("Range Monitor"));
        QVERIFY(!AppGlobal::CONNECTED);
        QVERIFY(!monitor->timerToggleDiag()->isActive());
    }

    void digitsAreWhole_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("feet 00") << "txtFeet"
                                 << "00";
        QTest::newRow("feet 88") << "txtFeet"
                                 << "88";
        QTest::newRow("feet 47") << "txtFeet"
                                 << "47";
        QTest::newRow("inches 88") << "txtInches"
                                   << "88";
        QTest::newRow("inches 11") << "txtInches"
                                   << "11";
        QTest::newRow("caption") << "Label1"
                                 << "FT - IN";
    }

    void digitsAreWhole()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        m_unit->setMode(FakeUnit::Mode::Silent);
        frmMonitor *monitor = Lumvane::frmMonitor();
        auto *readout = monitor->findChild<QLabel *>(label);
        QVERIFY(readout);
        readout->setText(text);

        // White on black: the ink is every pixel that is not dark.
        const QImage shot = readout->grab().toImage();
        QRect ink;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) > 64)
                    ink |= QRect(x, y, 1, 1);
        // Glyphs cut by the box would reach its edges.
        QVERIFY(!ink.isEmpty());
        const QRect inside = QRect(QPoint(), shot.size()).adjusted(1, 1, -1, -1);
        QVERIFY2(inside.contains(ink),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5x%6")
                           .arg(ink.x())
                           .arg(ink.y())
                           .arg(ink.width())
                           .arg(ink.height())
                           .arg(shot.width())
                           .arg(shot.height())));
        // And large: the digits fill most of the box's height.
        if (label != QLatin1String("Label1"))
            QVERIFY2(ink.height() > shot.height() / 2, qPrintable(QString::number(ink.height())));
    }

    void readsAsReceived_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<QStringList>("readouts");
        QTest::addColumn<bool>("flagAfter");
        const QByteArray sample("\x02"
                                "D01207\x03");
        // clang-format off
        QTest::newRow("sample")                << sample                    << false << QStringList{"12", "07"}   << true;
        QTest::newRow("other bytes first")     << "7 31500\x03" + sample    << false << QStringList{"12", "07"}   << true;
        QTest::newRow("two frames: the first") << sample + "\x02" "D02309\x03" << false << QStringList{"12", "07"} << true;
        QTest::newRow("no STX")                << QByteArray("D01207")      << false << QStringList{"12", "07"}   << true;
        QTest::newRow("ETX alone in the feet") << QByteArray("\x02" "D0\x03") << false << QStringList{"\x03", ""} << true;
        QTest::newRow("first frame no sample") << "\x02V00107\x03" + sample << false << QStringList{"01", "07"}   << true;
        QTest::newRow("no D")                  << QByteArray("\x02V00107\x03") << true << QStringList{"ab", "cd"} << false;
        // clang-format on
    }

    void readsAsReceived()
    {
        QFETCH(QByteArray, read);
        QFETCH(bool, flagBefore);
        QFETCH(QStringList, readouts);
        QFETCH(bool, flagAfter);
        m_unit->setMode(FakeUnit::Mode::Silent);
        frmMonitor *monitor = Lumvane::frmMonitor();
        TestSupport::runTimersFaster(monitor, 20);
        QTRY_VERIFY(connected(monitor));
        QTRY_COMPARE(m_unit->connectionCount(), 1);
        // The toggle timer runs, but does not tick before the read arrives
        // (a tick with the flag set would stop it).
        monitor->timerToggleDiag()->setInterval(60000);
        QVERIFY(monitor->timerToggleDiag()->isActive());
        monitor->txtFeet()->setText("ab");
        monitor->txtInches()->setText("cd");
        AppGlobal::DIAGENABLED = flagBefore;

        QSignalSpy reads(monitor->TCPSocket1(), &UnitSocket::DataAvailable);
        m_unit->sendTo(0, read);
        QVERIFY(reads.wait(5000));
        QCOMPARE(reads.count(), 1);
        QCOMPARE((QStringList {monitor->txtFeet()->text(), monitor->txtInches()->text()}), readouts);
        QCOMPARE(AppGlobal::DIAGENABLED, flagAfter);
        // A reading stops the toggle timer; a read without one leaves it.
        QCOMPARE(monitor->timerToggleDiag()->isActive(), !flagAfter);
        QVERIFY(!monitor->timerTCPConnect()->isActive());
    }

    // Readings handled in one go, no pass of the event loop between them:
    // each readout is then drawn once, with the newest. A reading that comes
    // within a frame of that drawing waits for the frame's end; a drawing
    // asked for in between (here the window's own) shows it at once.
    void aBurstOfReadingsIsDrawnOnceWithTheNewest()
    {
        frmMonitor *monitor = openUnlinked();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QLabel *feet = monitor->txtFeet();
        QLabel *inches = monitor->txtInches();
        // The path every reading of the window takes to the readouts.
        auto *feetPacer = feet->findChild<LabelPacer *>();
        auto *inchesPacer = inches->findChild<LabelPacer *>();
        QVERIFY(feetPacer && inchesPacer);
        PaintLog paints({feet, inches});

        for (int i = 1; i <= 5; ++i) {
            feetPacer->setText(QString::number(40 + i));
            inchesPacer->setText(QStringLiteral("0%1").arg(i));
        }
        QCOMPARE(feet->text(), QStringLiteral("45"));
        QCOMPARE(inches->text(), QStringLiteral("05"));
        QTRY_COMPARE(paints.of(feet).size(), 1);
        QTRY_COMPARE(paints.of(inches).size(), 1);
        QCOMPARE(paints.textsOf(feet), QStringList {"45"});
        QCOMPARE(paints.textsOf(inches), QStringList {"05"});

        // The next feet reading is drawn a frame after the first drawing at
        // the earliest; the inches, which did not change, are not drawn again.
        const qint64 frameNs = qint64(1e9 / monitor->screen()->refreshRate());
        feetPacer->setText(QStringLiteral("46"));
        QCOMPARE(feet->text(), QStringLiteral("46"));
        QTRY_COMPARE(paints.of(feet).size(), 2);
        QCOMPARE(paints.textsOf(feet), (QStringList {"45", "46"}));
        const qint64 gapNs = paints.of(feet).at(1).atNs - paints.of(feet).at(0).atNs;
        QVERIFY2(gapNs >= frameNs - 1'000'000, qPrintable(QString::number(gapNs)));
        QCOMPARE(paints.textsOf(inches), QStringList {"05"});

        feetPacer->setText(QStringLiteral("47"));
        monitor->repaint();
        QCOMPARE(paints.textsOf(feet).last(), QStringLiteral("47"));
        QCOMPARE(paints.textsOf(inches).last(), QStringLiteral("05"));
    }

    // The header picture overlaps the top of the feet readout, so drawing it
    // draws that strip of the readout too. A reading due at the end of the
    // frame is drawn all the same, over the whole readout, and no sooner.
    void aReadoutDrawnInPartIsStillDrawnWhole()
    {
        frmMonitor *monitor = openUnlinked();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QLabel *feet = monitor->txtFeet();
        auto *feetPacer = feet->findChild<LabelPacer *>();
        QVERIFY(feetPacer);
        QVERIFY(monitor->Canvas1()->geometry().intersects(feet->geometry()));
        PaintLog paints({feet});

        // A new reading waits for the end of the frame that the first drawing
        // starts; the header is drawn before then. A busy machine may let that
        // frame pass between the two lines, and the reading is then drawn at
        // once with the header: the next reading tries again.
        PaintLog::Paint first {};
        QString reading;
        for (int tries = 0;; ++tries) {
            QVERIFY2(tries < 50, "never drawn in part within a frame");
            feet->repaint();
            first = paints.of(feet).last();
            const qsizetype before = paints.of(feet).size();
            reading = QString::number(40 + tries);
            feetPacer->setText(reading);
            monitor->Canvas1()->repaint();
            const QList<PaintLog::Paint> since = paints.of(feet).mid(before);
            if (since.size() == 1 && !since.first().whole)
                break; // the strip alone
        }

        QTRY_VERIFY(paints.of(feet).last().whole);
        const PaintLog::Paint last = paints.of(feet).last();
        QCOMPARE(last.text, reading);
        const qint64 frameNs = qint64(1e9 / monitor->screen()->refreshRate());
        const qint64 gapNs = last.atNs - first.atNs;
        QVERIFY2(gapNs >= frameNs - 1'000'000, qPrintable(QString::number(gapNs)));
    }

    // A stream of a thousand samples a second, the distance moving an inch at
    // each: each readout is drawn at most once a display frame, and with the
    // newest reading once the stream pauses.
    void aStreamIsDrawnAtTheScreensPace()
    {
        m_behaviour->setStreamPeriod(1);
        m_behaviour->setDistanceStep(1);
        frmMonitor *monitor = openFast();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QTRY_VERIFY(AppGlobal::DIAGENABLED);
        QLabel *feet = monitor->txtFeet();
        QLabel *inches = monitor->txtInches();
        PaintLog paints({feet, inches});
        QSignalSpy reads(monitor->TCPSocket1(), &UnitSocket::DataAvailable);
        // Ten frames' worth of drawings.
        QTRY_VERIFY_WITH_TIMEOUT(paints.of(feet).size() >= 10 && paints.of(inches).size() >= 10, 10000);
        m_behaviour->setStreamPeriod(3'600'000);
        const int readsHandled = int(reads.count());

        const qint64 frameNs = qint64(1e9 / monitor->screen()->refreshRate());
        for (const QLabel *readout : {feet, inches}) {
            QTRY_VERIFY(!paints.of(readout).isEmpty() && paints.of(readout).last().text == readout->text());
            const QList<PaintLog::Paint> drawn = paints.of(readout);
            for (qsizetype i = 1; i < drawn.size(); ++i) {
                const qint64 gapNs = drawn.at(i).atNs - drawn.at(i - 1).atNs;
                QVERIFY2(gapNs >= frameNs - 1'000'000,
                    qPrintable(QStringLiteral("%1 drawn %2 ns after the drawing before, %3 times for %4 reads")
                                   .arg(readout->objectName())
                                   .arg(gapNs)
                                   .arg(drawn.size())
                                   .arg(readsHandled)));
            }
        }
    }

    void declaredPeriodsPace()
    {
        // The first connect one period after the window is built; the first
        // "D1" one toggle period after connecting, then one each period (the
        // timer keeps its phase) while nothing comes back. Lower bounds only:
        // a busy machine makes ticks late, never early beyond the 5 % that
        // the platform's coarse timers allow.
        m_behaviour->setSilentKinds("D");
        QElapsedTimer clock;
        clock.start();
        QList<qint64> accepted;
        QList<qint64> frames;
        connect(m_unit.get(), &FakeUnit::connectionAccepted, this, [&] { accepted << clock.elapsed(); });
        connect(m_unit.get(), &FakeUnit::frameReceived, this, [&] { frames << clock.elapsed(); });
        frmMonitor *monitor = Lumvane::frmMonitor();
        // When the toggle timer was started: this runs after the window's own
        // handler, maybe much later on a busy machine, so the start is
        // reckoned back from the time left to its first tick.
        qint64 linked = -1;
        connect(monitor->TCPSocket1(), &UnitSocket::Connected, this, [&] {
            const QTimer *toggle = monitor->timerToggleDiag();
            linked = clock.elapsed() - (toggle->interval() - toggle->remainingTime());
        });
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 2, 5000);
        QCOMPARE(accepted.size(), 1);
        QVERIFY2(accepted.first() >= 900, qPrintable(QString::number(accepted.first())));
        QVERIFY2(linked >= 900, qPrintable(QString::number(linked)));
        QVERIFY2(frames.at(0) - linked >= 450, qPrintable(QString::number(frames.at(0) - linked)));
        QVERIFY2(frames.at(1) - linked >= 950, qPrintable(QString::number(frames.at(1) - linked)));
        QCOMPARE(m_unit->connection(0).frames.first(), QByteArray("D1"));
        QCOMPARE(m_unit->connection(0).received.left(4),
            QByteArray("\x02"
                       "D1\x03"));
        QVERIFY(connected(monitor));
    }

    void asksForTheStreamUntilTheFirstSampleOnly()
    {
        m_behaviour->setSilentKinds("D"); // the unit misses the first requests
        frmMonitor *monitor = openFast();
        QTRY_VERIFY(connected(monitor));
        QVERIFY(AppGlobal::CONNECTED);
        QVERIFY(!monitor->timerTCPConnect()->isActive());
        QTRY_VERIFY(toggles(0) >= 3);
        QCOMPARE(monitor->txtFeet()->text(), QStringLiteral("00"));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("00"));
        QVERIFY(!AppGlobal::DIAGENABLED);

        m_behaviour->setDistance(7, 3);
        m_behaviour->setSilentKinds("");
        QTRY_COMPARE(monitor->txtFeet()->text(), QStringLiteral("07"));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("03"));
        QVERIFY(AppGlobal::DIAGENABLED);
        QVERIFY(!monitor->timerToggleDiag()->isActive());
        const int asked = toggles(0);

        // The readouts follow the unit; over many toggle periods no more
        // "D1" goes out.
        m_behaviour->setDistance(23, 11);
        QTRY_COMPARE(monitor->txtFeet()->text(), QStringLiteral("23"));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("11"));
        const qint64 streamed = m_behaviour->samplesStreamed(0);
        // 150 samples of 10 ms: 3 toggle periods.
        QTRY_VERIFY_WITH_TIMEOUT(m_behaviour->samplesStreamed(0) >= streamed + 150, 10000);
        QCOMPARE(toggles(0), asked);
        QVERIFY(m_behaviour->rangeStreamOn(0));
    }

    // The unit drops the link while samples arrive, refuses for a while and
    // answers again, now measuring another distance. Its stream ended with
    // the link (a unit that restarted) or runs on into the new one (a unit
    // that only lost the link), or the new link brings no samples at all (a
    // unit still starting, which ignores "D1"). Every new link starts as the
    // first did, its readouts at "00": the last reading of the lost link is
    // never shown under a title that says the link is up. The readouts then
    // follow the unit within 2 s of the new link, and only a stream that
    // ended is asked for.
    void lostLinkIsRetriedAndTheNewOneFollowsTheUnit_data()
    {
        QTest::addColumn<bool>("streamSurvives");
        QTest::addColumn<bool>("samplesOnNewLink");
        QTest::newRow("stream off on the new link") << false << true;
        QTest::newRow("stream still on") << true << true;
        QTest::newRow("no samples on the new link") << false << false;
    }
    void lostLinkIsRetriedAndTheNewOneFollowsTheUnit()
    {
        QFETCH(bool, streamSurvives);
        QFETCH(bool, samplesOnNewLink);
        m_behaviour->setStreamOutlivesLink(streamSurvives);
        // The first "D1" on a new link comes 500 ms after it, long after a
        // surviving stream's first sample.
        frmMonitor *monitor = openFast();
        QTRY_COMPARE(monitor->txtInches()->text(), QStringLiteral("06"));
        QCOMPARE(monitor->txtFeet()->text(), QStringLiteral("12"));
        QVERIFY(AppGlobal::DIAGENABLED);

        // Lost, and refused for a while: the last reading stays under a title
        // that says the link is gone, and no stream is taken for running.
        QSignalSpy errors(monitor->TCPSocket1(), &UnitSocket::Error);
        m_unit->refuse();
        m_unit->drop(0);
        QTRY_VERIFY(errors.count() >= 3);
        QCOMPARE(monitor->windowTitle(), QStringLiteral("Telvaris - Not Connected!"));
        QVERIFY(!AppGlobal::CONNECTED);
        QVERIFY(monitor->timerTCPConnect()->isActive());
        QCOMPARE(monitor->txtFeet()->text(), QStringLiteral("12"));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("06"));
        QVERIFY(!AppGlobal::DIAGENABLED);
        QVERIFY(!monitor->timerToggleDiag()->isActive());

        m_behaviour->setDistance(30, 4);
        if (!samplesOnNewLink)
            m_behaviour->setSilentKinds("D");
        // What the window shows once it has taken the new link, before any
        // read on it can have been handled.
        QElapsedTimer sinceLinked;
        QStringList atLink;
        connect(monitor->TCPSocket1(), &UnitSocket::Connected, this, [&] {
            if (atLink.isEmpty()) {
                sinceLinked.start();
                atLink = {monitor->windowTitle(), monitor->txtFeet()->text(), monitor->txtInches()->text()};
            }
        });
        QVERIFY(m_unit->accept());
        QTRY_VERIFY(connected(monitor));
        QCOMPARE(atLink, (QStringList {"Telvaris - Connected", "00", "00"}));
        QVERIFY(AppGlobal::CONNECTED);
        // The unit may take the link up after the window has.
        QTRY_VERIFY(m_unit->connectionCount() >= 2);
        const int link = m_unit->connectionCount() - 1;
        QVERIFY(m_unit->isLinked(link));

        if (!samplesOnNewLink) {
            // Asked for the stream on the new link, and still nothing to show.
            QTRY_VERIFY(toggles(link) >= 1);
            QCOMPARE(monitor->windowTitle(), QStringLiteral("Telvaris - Connected"));
            QCOMPARE(monitor->txtFeet()->text(), QStringLiteral("00"));
            QCOMPARE(monitor->txtInches()->text(), QStringLiteral("00"));
            QVERIFY(!AppGlobal::DIAGENABLED);
            QVERIFY(monitor->timerToggleDiag()->isActive());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(monitor->txtFeet()->text(), QStringLiteral("30"), 5000);
        QVERIFY2(sinceLinked.elapsed() <= 2000, qPrintable(QString::number(sinceLinked.elapsed())));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("04"));
        QVERIFY(AppGlobal::DIAGENABLED);
        // A sample stopped the toggle timer: no "D1" can follow on this link.
        QVERIFY(!monitor->timerToggleDiag()->isActive());
        QCOMPARE(toggles(link), streamSurvives ? 0 : 1);
        QVERIFY(m_behaviour->rangeStreamOn(link));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::newRow("while samples arrive") << true;
        QTest::newRow("before any sample") << false;
    }

    void closing()
    {
        QFETCH(bool, streaming);
        if (!streaming)
            m_behaviour->setSilentKinds("D");
        // The toggle timer keeps its period, so that no "D1" of its own is
        // still on the way when the window closes.
        frmMonitor *monitor = Lumvane::frmMonitor();
        TestSupport::runTimersFaster(monitor, 20, {"timerToggleDiag"});
        QTRY_VERIFY(toggles(0) >= 1);
        if (streaming)
            QTRY_VERIFY(AppGlobal::DIAGENABLED);
        QVERIFY(AppGlobal::CONNECTED);
        const int before = toggles(0);

        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);
        QSignalSpy switched(m_behaviour.get(), &UnitBehaviour::streamSwitched);
        QVERIFY(monitor->close());
        QVERIFY(closed.wait(5000));
        QCOMPARE(toggles(0), before + (streaming ? 1 : 0));
        if (streaming) {
            // The unit switched the stream off on that "D1", not on the close.
            QCOMPARE(m_unit->connection(0).frames.last(), QByteArray("D1"));
            QVERIFY(!switched.isEmpty());
            QCOMPARE(switched.first().at(1).toBool(), false);
        }
        QVERIFY(!AppGlobal::DIAGENABLED);
        QVERIFY(AppGlobal::CONNECTED);
        QVERIFY(!monitor->timerTCPConnect()->isActive() && !monitor->timerToggleDiag()->isActive());
        QCOMPARE(m_unit->connectionCount(), 1);
    }

    void reopenedWindowStartsAfresh()
    {
        QPointer<frmMonitor> first = openFast();
        QTRY_COMPARE(first->txtInches()->text(), QStringLiteral("06"));
        first->move(first->pos() + QPoint(40, 30));
        QVERIFY(first->close());

        frmMonitor *second = Lumvane::frmMonitor();
        QVERIFY(second != first);
        QCOMPARE(second->txtFeet()->text(), QStringLiteral("00"));
        QCOMPARE(second->txtInches()->text(), QStringLiteral("00"));
        QCOMPARE(second->windowTitle(), QStringLiteral("Range Monitor"));
        QCOMPARE(second->geometry().topLeft(), centred(second));
        QVERIFY(second->timerTCPConnect()->isActive());
        QVERIFY(!second->timerToggleDiag()->isActive());
        QVERIFY(AppGlobal::CONNECTED); // kept from the first window's link

        // A new connection of its own, which streams again.
        openFast(second);
        QTRY_COMPARE(second->txtInches()->text(), QStringLiteral("06"));
        QCOMPARE(m_unit->connectionCount(), 2);
        QCOMPARE(toggles(1), 1);
    }

    void homeButtonShowsTheOpenWindowAgain()
    {
        frmMain *home = Lumvane::frmMain();
        QVERIFY(TestSupport::activate(home));
        QVERIFY(!home->btnMonitor_MouseDown(1, 1));
        frmMonitor *monitor = openFast();
        QTRY_COMPARE(monitor->txtInches()->text(), QStringLiteral("06"));
        const int link = monitorConnection();
        QVERIFY(link >= 0);
        const int asked = toggles(link);
        UnitSocket *socket = monitor->TCPSocket1();
        monitor->move(monitor->pos() + QPoint(25, 15));
        const QPoint where = monitor->pos();

        QVERIFY(TestSupport::activate(home));
        QVERIFY(!home->btnMonitor_MouseDown(1, 1));
        QCOMPARE(Lumvane::frmMonitor(), monitor);
        int monitors = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            monitors += qobject_cast<frmMonitor *>(w) && !w->isHidden() ? 1 : 0;
        QCOMPARE(monitors, 1);
        QVERIFY(!monitor->isHidden());
        // Not centred again (the offscreen platform may shift a moved window
        // by its 2-pixel frame margin).
        QVERIFY2((monitor->pos() - where).manhattanLength() <= 2, qPrintable(QString::number(monitor->pos().x())));
        QVERIFY((monitor->geometry().topLeft() - centred(monitor)).manhattanLength() > 20);
        QCOMPARE(monitor->TCPSocket1(), socket);
        QVERIFY(socket->IsConnected());
        QVERIFY(m_unit->isLinked(link));
        QCOMPARE(toggles(link), asked);
        QCOMPARE(monitor->txtFeet()->text(), QStringLiteral("12"));
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("06"));
        QVERIFY(connected(monitor));
    }

    void monitorLinkAloneLetsTheKitBeSent()
    {
        m_unit->setMode(FakeUnit::Mode::Silent);
        frmCSU *kit = Lumvane::frmCSU();
        kit->timerTCPConnect()->stop(); // the kit window stays unlinked
        kit->PrepLenses();
        QVERIFY(AppGlobal::LensRecords.isEmpty());
        QVERIFY(!kit->timerSendLenses()->isActive());

        frmMonitor *monitor = openFast();
        QTRY_VERIFY(connected(monitor));
        QVERIFY(AppGlobal::CONNECTED);
        QVERIFY(!kit->TCPSocket1()->IsConnected());
        kit->PrepLenses();
        kit->timerSendLenses()->stop();
        QCOMPARE(AppGlobal::LensRecords.size(), 8);
        QCOMPARE(AppGlobal::LensID, 0);
    }
};

LUMVANE_TEST_MAIN(TestMonitor)
#include "tst_monitor.moc"
