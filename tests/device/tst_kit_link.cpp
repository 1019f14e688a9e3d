/*
 * Tests the lens kit window against a fake unit reached over a socket, with UnitBehaviour
 * scripting how that unit answers. init builds a fresh FakeUnit and UnitBehaviour for every test,
 * and cleanup releases them. openKit makes a window with faster timers, and openAnsweredKit also
 * waits until the version handshake has settled. Each test then drives the window's slots and
 * buttons, and checks three things: the frames the unit received, which framesOfKind filters; the
 * window's title, status label and timers; and the shared AppGlobal state (CONNECTED, LensRecords,
 * LensID), which the window reads and writes.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "DefaultKitFixture.h"
#include "FakeUnit.h"
#include "MainMenuBar.h"
#include "UnitBehaviour.h"
#include "UnitProtocol.h"
#include "UnitSocket.h"
#include "frmCSU.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The lens kit window against the fake unit: connecting, the version
// handshake, sending the kit and reading it back.
class TestKitLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    // Tests script the unit through this member: which kinds stay unanswered, the version payload,
    // and a payload that makes the unit drop the link.
    std::unique_ptr<UnitBehaviour> m_behaviour;

    // Frames the unit received on one connection whose payload starts with `kind`.
    QList<QByteArray> framesOfKind(char kind, int connection = -1) const
    {
        QList<QByteArray> found;
        // A negative connection searches the frames of every connection. Otherwise only that
        // connection's frames are searched, so a test can tell a run after reconnecting apart from
        // the first one.
        const QList<QByteArray> frames = connection < 0 ? m_unit->allFrames() : m_unit->connection(connection).frames;
        // Frames match on the first payload byte only, so 'L' catches both read requests and lens
        // records; callers that want only records also filter by size.
        for (const QByteArray &f : frames)
            if (f.startsWith(kind))
                found << f;
        return found;
    }

    // Slots count from 1, so slot 1 is records()[0].
    static QByteArray defaultRecord(int slot) { return DefaultKitFixture::records()[slot - 1]; }

    // A kit window whose timers run ten times faster than declared, except
    // those named in `keep`: a test that measures a period keeps it. (The
    // declared periods are pinned by the kit window's own test.) Ten times,
    // not more: a version request is still answered well within its period.
    static frmCSU *openKit(const QStringList &keep = {})
    {
        frmCSU *kit = Lumvane::frmCSU();
        // Names in `keep` keep their declared period; the rest fire ten times as often, so a
        // declared 500 ms period comes round about every 50 ms.
        TestSupport::runTimersFaster(kit, 10, keep);
        return kit;
    }

    // A kit window whose unit has answered the version request, with no
    // reply still on its way.
    frmCSU *openAnsweredKit(const QStringList &keep = {})
    {
        frmCSU *kit = openKit(keep);
        // Returns null when settling fails, and every caller turns that into a failure with
        // QVERIFY(kit).
        return TestSupport::settleKitLink(kit, *m_unit, *m_behaviour) ? kit : nullptr;
    }

private slots:
    void init() { QVERIFY(TestSupport::beginUnitTest(m_unit, m_behaviour)); }
    void cleanup() { TestSupport::endUnitTest(m_unit, m_behaviour); }

    void defaultRecordsAreTheWireFormat()
    {
        // Records are unframed payloads of 41 bytes each, and the fake unit's defaults must match
        // the fixture byte for byte.
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(defaultRecord(slot).size(), 41);
            QCOMPARE(UnitBehaviour::defaultKitRecord(slot), defaultRecord(slot));
        }
    }

    void handshakeEnablesTheLensGroup()
    {
        // With version replies silenced, the repeated requests can be watched before any answer
        // arrives.
        m_behaviour->setSilentKinds("V");
        // timerGetVersion keeps its declared period, so the 800 ms lower bound below measures the
        // real period.
        frmCSU *kit = openKit({"timerGetVersion"});
        QTRY_COMPARE_WITH_TIMEOUT(kit->windowTitle(), QStringLiteral("Lens Database - Connecting..."), 5000);
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Connecting to Telvaris..."));
        // The window sets the global CONNECTED flag and stops the connect timer at the same point.
        QVERIFY(AppGlobal::CONNECTED);
        QVERIFY(!kit->timerTCPConnect()->isActive());

        // The first request goes out one period after connecting, and repeats.
        QElapsedTimer sinceConnected;
        // The clock starts only after the connecting title has been seen, so the measured wait can
        // only be shorter than the true time since connecting.
        sinceConnected.start();
        QSignalSpy frames(m_unit.get(), &FakeUnit::frameReceived);
        QVERIFY(frames.wait(3000));
        QVERIFY2(sinceConnected.elapsed() >= 800, qPrintable(QString::number(sinceConnected.elapsed())));
        // frameReceived carries (connection, payload), so at(1) is the bare payload "V";
        // `received` holds the raw bytes, STX and ETX included.
        QCOMPARE(frames.first().at(1).toByteArray(), QByteArray("V"));
        QCOMPARE(m_unit->connection(0).received.left(3), QByteArray("\x02V\x03"));
        // Two or more version frames with no answer prove that the request repeats.
        QTRY_VERIFY_WITH_TIMEOUT(framesOfKind('V').size() >= 2, 3000);
        QVERIFY(!kit->gbLenses()->isEnabled());

        m_behaviour->setSilentKinds("");
        // The next repeated request now gets an answer. Its digits "0312" are shown as "03.12" in
        // the title and in the label.
        m_behaviour->setVersionPayload("V 0312");
        QTRY_VERIFY_WITH_TIMEOUT(kit->gbLenses()->isEnabled(), 3000);
        QCOMPARE(kit->windowTitle(), QStringLiteral("Telvaris Connected to Version: 03.12"));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Connected to Telvaris Version: 03.12"));
        QVERIFY(!kit->timerGetVersion()->isActive());
        QVERIFY(!kit->timerGetDB()->isActive()); // one tick, then off
    }

    void connectLoopTitles()
    {
        // Refusing connections keeps the window unlinked, so the connect tick can be called
        // directly and its unlinked title seen.
        m_unit->refuse();
        frmCSU *kit = openKit();
        QCOMPARE(kit->windowTitle(), QStringLiteral("Untitled"));
        kit->timerTCPConnect_Action();
        // The unlinked tick shows four dots and an exclamation mark; the linked tick below shows
        // three dots.
        QCOMPARE(kit->windowTitle(), QStringLiteral("Telvaris - Connecting....!"));
        QVERIFY(kit->timerTCPConnect()->isActive());

        // Linked: the tick only says so.
        QVERIFY(m_unit->accept());
        QTRY_VERIFY_WITH_TIMEOUT(kit->TCPSocket1()->IsConnected(), 5000);
        kit->timerTCPConnect_Action();
        QCOMPARE(kit->windowTitle(), QStringLiteral("Telvaris - Connecting..."));
    }

    void lateConnectedEventChangesNothing()
    {
        m_unit->refuse();
        frmCSU *kit = Lumvane::frmCSU();
        // The connect timer is stopped first, so the connected event arrives while the window is
        // no longer trying. It must leave the flag, the title and the version timer alone.
        kit->timerTCPConnect()->stop();
        kit->TCPSocket1_Connected();
        QVERIFY(!AppGlobal::CONNECTED);
        QCOMPARE(kit->windowTitle(), QStringLiteral("Untitled"));
        QVERIFY(!kit->timerGetVersion()->isActive());
    }

    void sendsTheDefaultKitOneRecordPerAcknowledgement()
    {
        // timerSendLenses keeps its real period, so the 500 ms spacing between records can be
        // measured.
        frmCSU *kit = openAnsweredKit({"timerSendLenses"});
        QVERIFY(kit);
        // The init buttons and labels are given non-default states, so the end of the send can be
        // seen to restore them.
        kit->DisableInitButtons(true);
        kit->lblMinFocus()->setText("SET MIN FOCUS");
        kit->btnInit(3)->setText("SET MAX");

        QList<qint64> arrivals;
        QStringList statusAtArrival;
        QElapsedTimer clock;
        clock.start();
        // Payloads longer than two bytes count as records. The status text is sampled at each
        // arrival to check which slot it named.
        connect(m_unit.get(), &FakeUnit::frameReceived, this, [&](int, const QByteArray &payload) {
            if (payload.size() > 2) {
                arrivals << clock.elapsed();
                statusAtArrival << kit->lblMessageCenter()->text();
            }
        });
        // All eight records are queued at once before anything is sent, which leaves the label at
        // index 7 and ActiveLens at 8.
        kit->SendAllLenses_Action();
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Building lens : 7"));
        QCOMPARE(kit->ActiveLens, 8);
        QCOMPARE(AppGlobal::LensRecords.size(), 8);

        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 10000);
        QList<QByteArray> records;
        for (const QByteArray &f : framesOfKind('L'))
            if (f.size() > 2)
                records << f;
        QCOMPARE(records.size(), 8);
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(records.at(slot - 1), defaultRecord(slot));
            // The label counts from 0 while slots count from 1: slot 1's record arrives while the
            // label reads "Sending Lens:  0", with two spaces.
            QCOMPARE(statusAtArrival.at(slot - 1), QStringLiteral("Sending Lens:  ") + QString::number(slot - 1));
        }
        for (int i = 1; i < arrivals.size(); ++i)
            QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= 450, "records go out 500 ms after each answer");
        QCOMPARE(AppGlobal::LensID, 8);
        for (int slot = 1; slot <= 8; ++slot) {
            QVERIFY(kit->btnInit(slot)->isEnabled());
            QCOMPARE(kit->btnInit(slot)->text(), QStringLiteral("INIT"));
        }
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("Min Focus"));
        QCOMPARE(kit->lblSmoothing()->text(), QStringLiteral("Smoothing"));
        QCOMPARE(m_behaviour->storedRecords().size(), 8);
    }

    void sendWhileNotConnectedDoesNothing()
    {
        m_unit->refuse();
        frmCSU *kit = openKit();
        // While not connected, the send must leave every one of these values as it was set, even
        // though it returns true.
        AppGlobal::LensRecords = {"queued"};
        AppGlobal::LensID = 5;
        kit->READINGLENSES = true;
        kit->MessageCenter("before");
        QVERIFY(kit->SendAllLenses_Action());
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("before"));
        QCOMPARE(AppGlobal::LensRecords, QList<QByteArray> {"queued"});
        QCOMPARE(AppGlobal::LensID, 5);
        QVERIFY(kit->READINGLENSES);
        QVERIFY(!kit->timerSendLenses()->isActive());
    }

    void acknowledgementWithNothingQueuedSendsNothing()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // An empty queue at position 0 means an acknowledgement tick has nothing to send, so the
        // label and the timer stay as they are.
        AppGlobal::LensRecords.clear();
        AppGlobal::LensID = 0;
        kit->MessageCenter("idle");
        kit->timerSendLenses_Action();
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("idle"));
        QVERIFY(!kit->timerSendLenses()->isActive());
    }

    void readsTheStoredKitBack()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // Every slot is edited so the read-back visibly overwrites the name and the smoothing,
        // while the F-stop and the motor direction stay.
        for (int slot = 1; slot <= 8; ++slot) {
            kit->txtLensName(slot)->setText("edited");
            kit->txtSmoothing(slot)->setCurrentIndex(0);
            kit->txtFStop(slot)->setText("1.4");
        }
        kit->txtMotorDirection(2)->setText("1");
        // LensID grows by one for each record read, eight in all.
        const qint64 lensIdBefore = AppGlobal::LensID;

        kit->btnRead1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Reading lenses complete!"), 8000);
        QVERIFY(!kit->READINGLENSES);
        const QList<QByteArray> requests = framesOfKind('L');
        // Each request is the lens number followed by '0'.
        QCOMPARE(requests, (QList<QByteArray> {"L10", "L20", "L30", "L40", "L50", "L60", "L70", "L80"}));
        for (int slot = 1; slot <= 8; ++slot) {
            // The F-stop and the motor direction stay as they were.
            Kit::LensSlot expected = DefaultKitFixture::readBack()[slot - 1];
            expected.FStop = QStringLiteral("1.4");
            expected.MotorDirection = slot == 2 ? QStringLiteral("1") : QStringLiteral("0");
            QCOMPARE(kit->ReadSlot(slot), expected);
            QCOMPARE(kit->txtSmoothing(slot)->currentText(), QStringLiteral("5"));
        }
        QCOMPARE(AppGlobal::LensID, lensIdBefore + 8);
        QVERIFY(!kit->timerSendLenses()->isActive());
    }

    void readBackFollowsTheRecordsOwnNumber_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("nextRequest");
        QTest::addColumn<int>("writtenSlot");
        // Record "L91NINE" carries lens number 9, so the next request is for lens 10, "L100"; 0 in
        // writtenSlot means no slot is written.
        QTest::newRow("nine asks for ten") << "L91NINE" << QByteArray("L100") << 0;
        QTest::newRow("five after three")
            << QString::fromLatin1(UnitBehaviour::defaultKitRecord(5)) << QByteArray("L60") << 5;
        // A letter as the lens number starts over at 1, and a record as short as "L3" still writes
        // slot 3 and asks for lens 4.
        QTest::newRow("letter starts over") << "LX1" << QByteArray("L10") << 0;
        QTest::newRow("short record") << "L3" << QByteArray("L40") << 3;
    }
    void readBackFollowsTheRecordsOwnNumber()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, nextRequest);
        QFETCH(int, writtenSlot);
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        for (int slot = 1; slot <= 8; ++slot)
            kit->txtLensName(slot)->setText("kept");
        m_behaviour->setSilentKinds("L"); // leave the next request unanswered
        // READINGLENSES is set so the record is handled as part of a read-back and triggers the
        // next request.
        kit->READINGLENSES = true;
        kit->ProcessInboundLens(record);
        QTRY_VERIFY(!framesOfKind('L').isEmpty());
        QCOMPARE(framesOfKind('L').last(), nextRequest);
        for (int slot = 1; slot <= 8; ++slot)
            QCOMPARE(kit->txtLensName(slot)->text() == QLatin1String("kept"), slot != writtenSlot);
    }

    void droppedLinkStopsTheSendAndANewSendStartsOver()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // The unit drops the link when slot 3's record arrives, so the status still names index 2
        // when the link goes down.
        m_behaviour->dropOnPayload(defaultRecord(3));
        kit->SendAllLenses_Action();
        QTRY_VERIFY_WITH_TIMEOUT(!AppGlobal::CONNECTED, 8000);
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Sending Lens:  2"));
        // The window reconnects by itself.
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobal::CONNECTED, 5000);
        // A second connection shows that the window reconnected on its own.
        QCOMPARE(m_unit->connectionCount(), 2);
        QVERIFY(kit->gbLenses()->isEnabled());
        // Let the new handshake finish: a version reply read together with an
        // acknowledgement would hide the acknowledgement.
        QTRY_VERIFY_WITH_TIMEOUT(!kit->timerGetVersion()->isActive(), 5000);

        m_behaviour->dropOnPayload(QByteArray());
        kit->SendAllLenses_Action();
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 10000);
        QList<QByteArray> secondRun;
        // Connection 1 is the second link. A first record for slot 1 shows that the new send
        // started over instead of resuming.
        for (const QByteArray &f : framesOfKind('L', 1))
            if (f.size() > 2)
                secondRun << f;
        QCOMPARE(secondRun.size(), 8);
        QCOMPARE(secondRun.first(), defaultRecord(1));
    }

    void droppedLinkDuringReadBackStopsTheChain()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        kit->MessageCenter("reading");
        // The drop comes on the fourth request, so exactly four L frames go out and nothing
        // resumes after reconnecting.
        m_behaviour->dropOnPayload("L40");
        kit->btnRead1()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppGlobal::CONNECTED, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobal::CONNECTED, 5000);
        // READINGLENSES stays set after the drop, and the label never reports completion.
        QVERIFY(kit->READINGLENSES);
        QVERIFY(kit->lblMessageCenter()->text() != QStringLiteral("Reading lenses complete!"));
        QCOMPARE(framesOfKind('L').size(), 4);
    }

    void rangeSampleUpdatesTheAdFocusReading()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        QCOMPARE(kit->ADFocusValue, QString());
        m_behaviour->setAdReading(40123);
        m_unit->sendFrameToAll(m_behaviour->samplePayload());
        QTRY_COMPARE(kit->ADFocusValue, QStringLiteral("40123"));
        m_behaviour->setAdReading(7);
        m_unit->sendFrameToAll(m_behaviour->samplePayload());
        // The AD reading is shown zero-padded to five digits, so 7 becomes "00007".
        QTRY_COMPARE(kit->ADFocusValue, QStringLiteral("00007"));
        QVERIFY(kit->DIAGRUNNING);
    }

    void closingInTheMiddleOfASend()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        kit->SendAllLenses_Action();
        // With two records stored, closing the window lands in the middle of the send.
        QTRY_VERIFY_WITH_TIMEOUT(m_behaviour->storedRecords().size() >= 2, 5000);
        // The QPointer becomes null once the window is deleted after closing.
        QPointer<frmCSU> closing(kit);
        kit->close();
        // These values are snapshotted after close and must not change afterwards, which shows
        // that nothing more was sent or dequeued.
        const QList<QByteArray> queue = AppGlobal::LensRecords;
        const qint64 position = AppGlobal::LensID;
        const int sent = m_behaviour->storedRecords().size();
        QVERIFY(!kit->timerSendLenses()->isActive());
        QTRY_VERIFY(closing.isNull());
        QTRY_COMPARE(m_unit->openConnectionCount(), 0);
        QCOMPARE(m_behaviour->storedRecords().size(), sent);
        QCOMPARE(AppGlobal::LensRecords, queue);
        QCOMPARE(AppGlobal::LensID, position);
    }

    void faultyPeersNeitherCrashNorFreeze()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        const QString title = kit->windowTitle();

        // 64 KB of noise in one write, with no frame in it.
        m_unit->sendToAll(QByteArray(64 * 1024, 'x'));
        // Two frames in one write: only the first counts.
        m_unit->sendToAll(FakeUnit::frame("V 9999") + FakeUnit::frame("V 8888"));
        // Of the two frames in one write, only "V 9999" counts, and it is shown as 99.99.
        QTRY_COMPARE(kit->windowTitle(), QStringLiteral("Telvaris Connected to Version: 99.99"));
        QVERIFY(kit->windowTitle() != title);

        // A peer that hangs up at once: the window keeps trying.
        m_unit->setMode(FakeUnit::Mode::CloseOnAccept);
        m_unit->dropAll();
        // With every new link closed at once, three or more connections show that the window keeps
        // retrying.
        QTRY_VERIFY_WITH_TIMEOUT(m_unit->connectionCount() >= 3, 8000);
        QVERIFY(kit->timerTCPConnect()->isActive() || kit->TCPSocket1()->IsConnected());
        QVERIFY(kit->gbLenses()->isEnabled());
    }
};

LUMVANE_TEST_MAIN(TestKitLink)
#include "tst_kit_link.moc"
