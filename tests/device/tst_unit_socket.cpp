#include "TestSupport.h"

#include "FakeUnit.h"
#include "UnitSocket.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The socket layer under a connect loop that asks to connect on every tick.
class TestUnitSocket : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

private slots:
    void init()
    {
        m_unit = TestSupport::startFakeUnit();
        QVERIFY(m_unit);
    }

    void cleanup() { m_unit.reset(); }

    void repeatedConnectRequestsNeverSurfaceAsErrors()
    {
        UnitSocket socket;
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        QSignalSpy errors(&socket, &UnitSocket::Error);

        socket.Connect();
        socket.Connect(); // the first is still to be heard from: nothing more
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected.count(), 1);
        QVERIFY(socket.IsConnected());

        socket.Connect(); // linked: reported again
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected.count(), 2);
        QVERIFY(socket.IsConnected());
        QCOMPARE(m_unit->connectionCount(), 1);
        QCOMPARE(errors.count(), 0);
    }

    // A unit that leaves connects unanswered for a while (still starting, or
    // a link that loses packets) under a loop that asks every tick: once the
    // unit answers, the link is made within a tick (plus room for a busy
    // machine). None of the attempts that waited meanwhile surfaces as an
    // error, and none of them is left to reach the unit later.
    void reachedWithinATickOfTheUnitAnswering_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::newRow("one tick") << 1;
        QTest::newRow("longer than an attempt lives") << 7;
        QTest::newRow("past the slower retransmissions") << 11;
    }
    void reachedWithinATickOfTheUnitAnswering()
    {
        QFETCH(int, ticks);
        constexpr int Tick = 500; // the fastest connect loop, the home window's
        QVERIFY(m_unit->ignoreConnects());
        UnitSocket socket;
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        QSignalSpy errors(&socket, &UnitSocket::Error);
        QTimer loop;
        loop.setInterval(Tick);
        int ticked = 0;
        connect(&loop, &QTimer::timeout, &socket, [&] {
            ++ticked;
            socket.Connect();
        });
        // Like a window, the loop ends with the link.
        connect(&socket, &UnitSocket::Connected, &loop, &QTimer::stop);
        loop.start();
        socket.Connect();
        QTRY_VERIFY_WITH_TIMEOUT(ticked >= ticks, 4 * ticks * Tick);
        QCOMPARE(connected.count(), 0);
        QCOMPARE(errors.count(), 0);

        QElapsedTimer sinceAnswering;
        QVERIFY(m_unit->accept());
        sinceAnswering.start();
        QVERIFY(connected.wait(5000));
        const qint64 linkedAfter = sinceAnswering.elapsed();
        qInfo("unanswered for %d ticks, then linked %lld ms after the unit answered", ticks, linkedAfter);
        QVERIFY2(linkedAfter <= Tick + 500, qPrintable(QString::number(linkedAfter)));
        QVERIFY(socket.IsConnected());

        // Past the retransmission of any attempt still waiting (1 s), nothing
        // is reported. An attempt that the unit answered at the same moment
        // as the link's was closed from this side: the unit holds one link.
        QVERIFY(!QTest::qWaitFor([&] { return connected.count() > 1 || !errors.isEmpty(); }, 1500));
        QTRY_COMPARE(m_unit->openConnectionCount(), 1);
        QVERIFY(socket.Write("\x02V\x03"));
        QTRY_COMPARE(m_unit->allFrames(), QList<QByteArray> {"V"});
    }

    void refusedAndDroppedLinksReportTheirMessage()
    {
        m_unit->refuse();
        UnitSocket socket;
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        QSignalSpy errors(&socket, &UnitSocket::Error);
        socket.Connect();
        QVERIFY(errors.wait(5000));
        QCOMPARE(connected.count(), 0);
        QVERIFY(!errors.takeFirst().first().toString().isEmpty());

        QVERIFY(m_unit->accept());
        socket.Connect();
        QVERIFY(connected.wait(5000));
        m_unit->dropAll();
        QVERIFY(errors.wait(5000));
        QVERIFY(!socket.IsConnected());
    }

    void closingFromThisSideIsNoError()
    {
        UnitSocket socket;
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        QSignalSpy errors(&socket, &UnitSocket::Error);
        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);
        socket.Connect();
        QVERIFY(connected.wait(5000));
        socket.Disconnect();
        socket.Close();
        QVERIFY(closed.wait(5000));
        QVERIFY(!socket.IsConnected());
        QCOMPARE(errors.count(), 0);
    }

    void writesOnlyOnALink()
    {
        UnitSocket socket;
        QVERIFY(!socket.Write("\x02V\x03"));
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        socket.Connect();
        QVERIFY(connected.wait(5000));
        QSignalSpy frames(m_unit.get(), &FakeUnit::frameReceived);
        QVERIFY(socket.Write("\x02V\x03"));
        QVERIFY(frames.wait(5000));
        QCOMPARE(m_unit->connection(0).received, QByteArray("\x02V\x03"));
    }

    void aWriteRightBeforeClosingStillGoesOut()
    {
        // A window that closes says goodbye to the unit in its last write and
        // closes its socket before the event loop runs again, so the write is
        // still queued in the socket when it closes.
        UnitSocket socket;
        QSignalSpy connected(&socket, &UnitSocket::Connected);
        socket.Connect();
        QVERIFY(connected.wait(5000));
        QTRY_COMPARE(m_unit->connectionCount(), 1);
        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);

        QVERIFY(socket.Write("\x02"
                             "D1\x03"));
        socket.Close();
        QVERIFY(!socket.IsConnected());
        QVERIFY(closed.wait(5000));
        QCOMPARE(m_unit->connection(0).received,
            QByteArray("\x02"
                       "D1\x03"));
    }
};

LUMVANE_TEST_MAIN(TestUnitSocket)
#include "tst_unit_socket.moc"
