/*
 * Tests UnitSocket against a FakeUnit started fresh for each test. A Connect while one is pending
 * does nothing, and one while linked reports Connected again without a new connection. Refused and
 * dropped links report an Error with a message, while closing from this side reports none. Writes
 * are refused without a link, arrive byte for byte with one, and a write made just before Close
 * still reaches the unit.
 */
#include "TestSupport.h"

#include "FakeUnit.h"
#include "UnitSocket.h"

#include <QSignalSpy>
#include <QTest>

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
        // The second call while the first is pending emits nothing extra.
        socket.Connect(); // still pending: nothing
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected.count(), 1);
        QVERIFY(socket.IsConnected());

        socket.Connect(); // linked: reported again
        QVERIFY(connected.wait(5000));
        QCOMPARE(connected.count(), 2);
        QVERIFY(socket.IsConnected());
        // Three Connect calls made only one connection on the unit.
        QCOMPARE(m_unit->connectionCount(), 1);
        QCOMPARE(errors.count(), 0);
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
        // The error carries a non-empty message.
        QVERIFY(!errors.takeFirst().first().toString().isEmpty());

        // Once the unit accepts again, the same socket can connect.
        QVERIFY(m_unit->accept());
        socket.Connect();
        QVERIFY(connected.wait(5000));
        // A drop from the unit's side shows up as an Error and leaves the socket unlinked.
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
        // Disconnect followed by Close produced no Error.
        QCOMPARE(errors.count(), 0);
    }

    void writesOnlyOnALink()
    {
        UnitSocket socket;
        // Fails before any link exists.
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
        // Waits until the unit has seen the connection, so connection(0) exists when it is
        // checked.
        QTRY_COMPARE(m_unit->connectionCount(), 1);
        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);

        QVERIFY(socket.Write("\x02"
                             "D1\x03"));
        // Close follows Write without the event loop running in between.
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
