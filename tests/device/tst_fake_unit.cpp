/*
 * Tests FakeUnit, a TCP server driven by a UnitBehaviour, over a real loopback socket, the way the
 * application uses it. init builds the unit and then the behaviour from it, starts listening, and
 * connects one QTcpSocket whose every readyRead chunk is appended to m_reads. Tests write request
 * frames and wait on the joined bytes, and cleanup tears down link, behaviour and unit in that
 * order. The helpers sendRecords and readBack repeat the application's acknowledged send loop and
 * its lens read-back loop. Other tests run the built program through QProcess and check its
 * listening line, log and exit codes.
 */
#include "DefaultKitFixture.h"
#include "FakeUnit.h"
#include "UnitBehaviour.h"
#include "UnitProtocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace UnitProtocol;

// Registers Delivery as a metatype so it can serve as a QTest column in deliversRepliesAsScripted.
Q_DECLARE_METATYPE(UnitBehaviour::Delivery)

// The fake unit as the application meets it: a real TCP link on loopback.
class TestFakeUnit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    // Built from *m_unit in init, so cleanup resets it before the unit it was made from.
    std::unique_ptr<UnitBehaviour> m_behaviour;
    std::unique_ptr<QTcpSocket> m_link;
    QList<QByteArray> m_reads; // one entry per readyRead, as the app sees them

    // Joins every chunk since the last clear, so comparisons hold however the bytes were split
    // into reads; QTRY macros re-run it while the event loop brings in more.
    QByteArray received() const { return m_reads.join(); }

    // What the application does when it sends the kit: one record, then wait
    // for the acknowledgement before the next.
    void sendRecords(const QList<QByteArray> &records)
    {
        // A failing QTRY returns only from this helper, so callers check QTest::currentTestFailed
        // afterwards.
        for (const QByteArray &record : records) {
            // Clearing before each write means the wait below sees only this record's
            // acknowledgement; the next record is sent only once a Lens frame has come back.
            m_reads.clear();
            m_link->write(record);
            QTRY_COMPARE(kindOf(firstFramePayload(received())), FrameKind::Lens);
        }
    }

    // What the application does when it reads the lenses back.
    void readBack(QStringList &records)
    {
        records.clear();
        // Starts at lens "1" and asks for the number that follows each returned record, stopping
        // when isLensToRead rejects it.
        for (QString n = QStringLiteral("1"); isLensToRead(n);) {
            m_reads.clear();
            m_link->write(LensReadRequest(n));
            // A reply counts as complete once the joined bytes end in ETX; its first frame's
            // payload is the record.
            QTRY_VERIFY(received().endsWith(ETX));
            const QString payload = firstFramePayload(received());
            records.append(payload);
            n = nextLensNumber(decodeLensRecord(payload).lensNumber);
        }
    }

private slots:
    void init()
    {
        m_unit = std::make_unique<FakeUnit>();
        m_behaviour = std::make_unique<UnitBehaviour>(*m_unit);
        QVERIFY(m_unit->listen(QHostAddress::LocalHost));
        m_reads.clear();
        m_link = std::make_unique<QTcpSocket>();
        // Each chunk is kept as its own entry, so tests can count how many reads a reply took.
        connect(m_link.get(), &QTcpSocket::readyRead, this, [this] { m_reads.append(m_link->readAll()); });
        m_link->connectToHost(QHostAddress::LocalHost, m_unit->port());
        // The test body must not start writing before the link is up.
        QTRY_COMPARE(m_link->state(), QAbstractSocket::ConnectedState);
    }

    void cleanup()
    {
        // Reverse order of creation: the link goes first, then the behaviour built on the unit,
        // then the unit.
        m_link.reset();
        m_behaviour.reset();
        m_unit.reset();
    }

    void answersVersionAndSamples()
    {
        m_link->write(VersionRequest());
        QTRY_COMPARE(received(), QByteArray("\x02V00107\x03"));
        QCOMPARE(versionReplyParts(firstFramePayload(received())).text(), QStringLiteral("01.07"));

        m_reads.clear();
        m_behaviour->setAdReading(4321);
        m_behaviour->setDistance(3, 11);
        // Reading 4321 goes out zero-padded to five digits as "04321", and distance 3 ft 11 in as
        // the fields "03" and "11".
        m_link->write(DiagRequest());
        QTRY_COMPARE(received(),
            QByteArray("\x02"
                       "D00311 04321\x03"));
        const DiagReading sample = diagSampleFields(firstFramePayload(received()));
        QCOMPARE(sample.feet, QStringLiteral("03"));
        QCOMPARE(sample.inches, QStringLiteral("11"));
        QCOMPARE(sample.adFocus, QStringLiteral("04321"));

        // A reading set as text goes out as it is, from the next sample on.
        m_reads.clear();
        // A text reading skips the padding, so "4e" is sent as it is.
        m_behaviour->setAdReadingText("4e");
        m_link->write(DiagRequest());
        QTRY_COMPARE(received(),
            QByteArray("\x02"
                       "D00311 4e\x03"));
    }

    // A reading set to move goes on by its step after each sample, wrapping
    // at 99999; a reading set as text stays.
    void aMovingReadingWraps()
    {
        // With a step of 1 the samples read 99998, then 99999, then wrap to 00000, because the
        // step is applied after each sample.
        m_behaviour->setAdReading(99998);
        m_behaviour->setAdReadingStep(1);
        QByteArrayList readings;
        for (int sample = 0; sample < 3; ++sample) {
            m_reads.clear();
            m_link->write(DiagRequest());
            QTRY_VERIFY(received().endsWith(ETX));
            readings << diagSampleFields(firstFramePayload(received())).adFocus.toLatin1();
        }
        QCOMPARE(readings, (QByteArrayList {"99998", "99999", "00000"}));

        // The step is left at 1, yet two samples in a row carry the same "4e", so a text reading
        // does not move.
        m_behaviour->setAdReadingText("4e");
        for (int sample = 0; sample < 2; ++sample) {
            m_reads.clear();
            m_link->write(DiagRequest());
            QTRY_COMPARE(received(), DeviceFrame("D01206 4e"));
        }
    }

    // The program, as the benchmark and a person trying the application run it.
    void programTakesAReading_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<bool>("timestamps");
        // With no options the program answers a sample request with the reading 31500.
        QTest::newRow("default") << QStringList {} << QByteArray("D01206 31500") << false;
        QTest::newRow("reading") << QStringList {"--ad-reading=40000"} << QByteArray("D01206 40000") << false;
        QTest::newRow("padded, timestamps")
            << QStringList {"--timestamps", "--ad-reading=7"} << QByteArray("D01206 00007") << true;
    }
    void programTakesAReading()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, sample);
        QFETCH(bool, timestamps);
        QProcess program;
        program.start(QStringLiteral(FAKEUNIT_PROGRAM), options + QStringList {"127.0.0.1", "0"});
        QVERIFY(program.waitForStarted(5000));
        QTRY_VERIFY(program.canReadLine());
        const QString listening = QString::fromLatin1(program.readLine()).trimmed();
        const QRegularExpressionMatch port
            = QRegularExpression(QStringLiteral(" 127\\.0\\.0\\.1:(\\d+)$")).match(listening);
        QVERIFY2(port.hasMatch(), qPrintable(listening));

        QTcpSocket link;
        link.connectToHost(QHostAddress::LocalHost, port.captured(1).toUShort());
        QVERIFY(link.waitForConnected(5000));
        link.write(DiagRequest());
        QByteArray reply;
        // Bytes may arrive in several reads, so they are gathered until the reply ends in ETX.
        QTRY_VERIFY((reply += link.readAll()).endsWith(ETX));
        QCOMPARE(reply, DeviceFrame(sample));

        program.terminate();
        QVERIFY(program.waitForFinished(5000));
        // A program stopped with terminate must still finish with exit code 0.
        QCOMPARE(program.exitCode(), 0);
        const QString log = QString::fromLatin1(program.readAllStandardOutput());
        // With --timestamps, every line starts with seconds, a dot and six digits, then a blank;
        // without it, lines start straight with their text.
        const QString stamp = timestamps ? QStringLiteral("\\d+\\.\\d{6} ") : QString();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^") + stamp + QStringLiteral("listening ")).match(listening).hasMatch(),
            qPrintable(listening));
        // MultilineOption makes ^ and $ match each log line, so one line must be exactly the
        // logged "S1" frame sent above.
        QVERIFY2(QRegularExpression(QStringLiteral("^") + stamp + QStringLiteral("frame 0 \"S1\"$"),
                     QRegularExpression::MultilineOption)
                     .match(log)
                     .hasMatch(),
            qPrintable(log));
    }

    void programRefusesABadReading_data()
    {
        QTest::addColumn<QString>("option");
        // Each bad value makes the program exit normally with code 2, before it prints any
        // listening line: a reading above 99999, a negative one, one that is no number, or a step
        // that is not a whole number.
        QTest::newRow("too big") << "--ad-reading=100000";
        QTest::newRow("negative") << "--ad-reading=-1";
        QTest::newRow("not a number") << "--ad-reading=abc";
        QTest::newRow("step not a number") << "--ad-step=1.5";
    }
    void programRefusesABadReading()
    {
        QFETCH(QString, option);
        QProcess program;
        program.start(QStringLiteral(FAKEUNIT_PROGRAM), {option, "127.0.0.1", "0"});
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    void storesAcknowledgedRecordsAndReadsThemBack()
    {
        // A unit that holds nothing yet answers with the default kit.
        QStringList before;
        readBack(before);
        // readBack may return early after a failed QTRY, so the test stops here instead of
        // comparing a partial list.
        if (QTest::currentTestFailed())
            return;
        // Before anything is sent, the unit answers with the default kit's records.
        QCOMPARE(before.join(QLatin1Char('\n')).toLatin1(), DefaultKitFixture::records().join('\n'));

        QList<QByteArray> records;
        for (int slot = 1; slot <= 8; ++slot) {
            // Slot n gets the name "Prime n", a value of n*10, an index of n-1 and a value of
            // n*100, so each record differs from the others.
            const Kit::LensSlot lens {QStringLiteral("Prime %1").arg(slot), QString::number(slot * 10),
                QStringLiteral("2.8"), QStringLiteral("24"), slot - 1, QStringLiteral("0"),
                QStringLiteral("%1").arg(slot * 100), QStringLiteral("60000")};
            records.append(LensRecord(lens, slot));
        }
        QSignalSpy stored(m_behaviour.get(), &UnitBehaviour::lensStored);
        sendRecords(records);
        if (QTest::currentTestFailed())
            return;
        // One lensStored signal per acknowledged record.
        QCOMPARE(stored.count(), 8);
        // The unit stores a record as its bytes from offset 1, 41 of them, keyed by lens number,
        // so slot 3 is the third record sent.
        QCOMPARE(m_behaviour->storedRecords().value(QStringLiteral("3")), records.at(2).mid(1, 41));

        QStringList after;
        readBack(after);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(after.size(), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(after.at(i).toLatin1(), records.at(i).mid(1, 41));
        // The name "Prime 5" comes back upper-cased and padded with blanks.
        QCOMPARE(decodeLensRecord(after.at(4)).values.LensName, QStringLiteral("PRIME 5         "));
    }

    void scriptedRecordsAndUnknownLenses()
    {
        // A record numbered 9 leads the app to ask for "10", which the unit
        // does not hold: no answer, so the next reply is the version's.
        m_behaviour->scriptLensRecord(QStringLiteral("1"), "L9");
        m_link->write(LensReadRequest(QStringLiteral("1")));
        QTRY_COMPARE(received(), QByteArray("\x02L9\x03"));
        // The scripted payload "L9" decodes to lens 9, so the application would ask next for "10".
        QCOMPARE(nextLensNumber(decodeLensRecord(firstFramePayload(received())).lensNumber), QStringLiteral("10"));

        m_reads.clear();
        m_link->write(LensReadRequest(QStringLiteral("10")));
        // The unanswered request is followed by a version request, and only the version reply
        // arrives.
        m_link->write(VersionRequest());
        QTRY_COMPARE(received(), QByteArray("\x02V00107\x03"));
        // The unit logs all three request payloads in arrival order, the unanswered one included.
        QCOMPARE(m_unit->allFrames(), (QList<QByteArray> {"L10", "L100", "V"}));
    }

    void deliversRepliesAsScripted_data()
    {
        QTest::addColumn<UnitBehaviour::Delivery>("delivery");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("reads");
        const QByteArray frame("\x02V00107\x03");
        // Two separate writes may reach the app as one read or two.
        QTest::newRow("once") << UnitBehaviour::Delivery::Once << frame << 1;
        // A count of 0 leaves the number of reads unchecked, since two writes may arrive as one
        // read or two.
        QTest::newRow("twice") << UnitBehaviour::Delivery::Twice << frame + frame << 0;
        QTest::newRow("two in one write") << UnitBehaviour::Delivery::TwoInOneWrite << frame + frame << 1;
        // Split delivers one frame in two reads; the last read holds only its tail, whose payload
        // is "107".
        QTest::newRow("split") << UnitBehaviour::Delivery::Split << frame << 2;
    }

    void deliversRepliesAsScripted()
    {
        QFETCH(UnitBehaviour::Delivery, delivery);
        QFETCH(QByteArray, bytes);
        QFETCH(int, reads);
        m_behaviour->setDelivery(delivery, 50);
        m_link->write(VersionRequest());
        QTRY_COMPARE(received(), bytes);
        if (reads > 0)
            QCOMPARE(m_reads.size(), reads);
        // Whatever the delivery, the app takes the first whole frame of a
        // read, or the tail of a split one.
        const QString last = firstFramePayload(m_reads.last());
        QCOMPARE(last, delivery == UnitBehaviour::Delivery::Split ? QStringLiteral("107") : QStringLiteral("V00107"));
    }

    void staysSilentForChosenKinds()
    {
        // Version and lens requests get no answer here, so the first frame received is the
        // sample's.
        m_behaviour->setSilentKinds("VL");
        m_link->write(VersionRequest());
        m_link->write(LensReadRequest(QStringLiteral("1")));
        m_link->write(DiagRequest());
        QTRY_VERIFY(received().endsWith(ETX));
        QCOMPARE(kindOf(firstFramePayload(received())), FrameKind::Diag);
        // The unit still logs all three frames, the ones it did not answer included.
        QCOMPARE(m_unit->allFrames().size(), 3);
    }

    void dropsTheLinkOnAFrame_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("second frame") << 2 << QByteArray();
        // Each row sets one trigger, and both fall on the sample request: it is the second frame
        // sent and its payload is "S1".
        QTest::newRow("sample request") << 0 << QByteArray("S1");
    }

    void dropsTheLinkOnAFrame()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, payload);
        m_behaviour->dropOnFrameCount(count);
        m_behaviour->dropOnPayload(payload);
        QSignalSpy closed(m_link.get(), &QTcpSocket::disconnected);
        m_link->write(VersionRequest());
        QTRY_COMPARE(received(), QByteArray("\x02V00107\x03"));
        m_link->write(DiagRequest());
        QVERIFY(closed.wait(5000));
        QCOMPARE(received(), QByteArray("\x02V00107\x03")); // the dropped frame got no answer
        // Once the unit has closed the link, it counts no open connections.
        QTRY_COMPARE(m_unit->openConnectionCount(), 0);
    }

    void togglesTheRangeStream()
    {
        m_behaviour->setStreamPeriod(10);
        m_link->write(DiagToggle());
        QTRY_VERIFY(m_reads.size() >= 3);
        // The stream belongs to connection 0, and each streamed read carries the current sample
        // payload.
        QVERIFY(m_behaviour->rangeStreamOn(0));
        QCOMPARE(firstFramePayload(m_reads.last()), QString::fromLatin1(m_behaviour->samplePayload()));

        m_link->write(DiagToggle());
        QTRY_VERIFY(!m_behaviour->rangeStreamOn(0));

        // A dropped link ends its stream.
        m_link->write(DiagToggle());
        QTRY_VERIFY(m_behaviour->rangeStreamOn(0));
        // Aborting the client ends the stream of connection 0.
        m_link->abort();
        QTRY_VERIFY(!m_behaviour->rangeStreamOn(0));

        // One that outlives its link streams on to the next connection,
        // unasked.
        m_behaviour->setStreamOutlivesLink(true);
        QTcpSocket second;
        QList<QByteArray> reads;
        connect(&second, &QTcpSocket::readyRead, this, [&] { reads.append(second.readAll()); });
        second.connectToHost(QHostAddress::LocalHost, m_unit->port());
        // connectionCount counts every connection made, the aborted first one included, so the new
        // link is index 1.
        QTRY_COMPARE(m_unit->connectionCount(), 2);
        second.write(DiagToggle());
        QTRY_VERIFY(!reads.isEmpty());
        second.abort();
        // The stream leaves connection 1 when that link is dropped but keeps running, and the next
        // connection, index 2, receives it.
        QTRY_VERIFY(!m_behaviour->rangeStreamOn(1));
        QTcpSocket third;
        QSignalSpy samples(&third, &QTcpSocket::readyRead);
        third.connectToHost(QHostAddress::LocalHost, m_unit->port());
        QVERIFY(samples.wait(5000));
        QCOMPARE(kindOf(firstFramePayload(third.readAll())), FrameKind::Diag);
        QVERIFY(m_behaviour->rangeStreamOn(2));
        // Connection 2 sent no frames, so the samples it got were never requested.
        QVERIFY(m_unit->connection(2).frames.isEmpty());
    }

    // Connects neither answered nor refused: they wait, with no error, until
    // the unit answers again; then a new connect gets through at once.
    void leavesConnectsUnanswered()
    {
        QVERIFY(m_unit->ignoreConnects());
        // Two sockets should stay in ConnectingState with no error while the unit ignores
        // connects.
        QTcpSocket waiting[2];
        QSignalSpy errors[] = {{&waiting[0], &QTcpSocket::errorOccurred}, {&waiting[1], &QTcpSocket::errorOccurred}};
        for (QTcpSocket &socket : waiting)
            socket.connectToHost(QHostAddress::LocalHost, m_unit->port());
        // Nothing happens, also past the system's first retransmission of
        // the connects (1 s).
        QVERIFY(!QTest::qWaitFor(
            [&] {
                return waiting[0].state() != QAbstractSocket::ConnectingState
                    || waiting[1].state() != QAbstractSocket::ConnectingState || !errors[0].isEmpty()
                    || !errors[1].isEmpty();
            },
            1500));
        // The ignored connects were never counted; only the link from init is.
        QCOMPARE(m_unit->connectionCount(), 1);

        // Aborting the waiting sockets first keeps them from being accepted when connects are
        // answered again.
        for (QTcpSocket &socket : waiting)
            socket.abort();
        QVERIFY(m_unit->accept());
        QTcpSocket fresh;
        fresh.connectToHost(QHostAddress::LocalHost, m_unit->port());
        QVERIFY(fresh.waitForConnected(5000));
        QTRY_COMPARE(m_unit->connectionCount(), 2);
        QVERIFY(m_unit->isLinked(0)); // the link made before lived on
    }

    // Starting from 99 ft 1 in, which is 1189 inches, the samples read 1194, then 1199, then 1204
    // mod 1200 = 4, which is 0 ft 4 in.
    void streamKeepsItsRateAndMovesTheDistance()
    {
        // Near the far end, stepping by 5 inches: the distance wraps to 0 ft.
        m_behaviour->setStreamPeriod(2);
        m_behaviour->setDistance(99, 1);
        m_behaviour->setDistanceStep(5);
        QSignalSpy switched(m_behaviour.get(), &UnitBehaviour::streamSwitched);
        QElapsedTimer clock;
        clock.start();
        m_link->write(DiagToggle());
        QTRY_VERIFY(m_reads.size() >= 5);
        // Changing the period takes effect on a running stream.
        m_behaviour->setStreamPeriod(4); // slower, while it runs
        QTest::qWait(200);
        m_link->write(DiagToggle());
        QTRY_COMPARE(switched.count(), 2);
        const qint64 ranFor = clock.elapsed();
        // Signal argument 1 is whether the stream is on; argument 2 of the second signal is how
        // many samples were sent.
        QCOMPARE(switched.at(0).at(1).toBool(), true);
        QCOMPARE(switched.at(1).at(1).toBool(), false);
        const qint64 sent = switched.at(1).at(2).toLongLong();
        // Every sent sample has reached the client: one STX per frame.
        QTRY_COMPARE(qint64(received().count(STX)), sent);
        // At least 200 ms at 4 ms a sample, at most the whole run at 2 ms.
        QVERIFY2(sent >= 200 / 4 - 1 && sent <= ranFor / 2 + 1, qPrintable(QString::number(sent)));

        // Every sample is whole and 5 inches on from the one before.
        const QList<QByteArray> frames = received().split(ETX);
        int expected = 99 * 12 + 1;
        for (qsizetype i = 0; i < sent; ++i) {
            const DiagReading sample = diagSampleFields(firstFramePayload(frames.at(i) + ETX));
            QCOMPARE(sample.feet.toInt() * 12 + sample.inches.toInt(), expected);
            // Inches always stay under 12; the distance carries into feet.
            QVERIFY(sample.inches.toInt() < 12);
            expected = (expected + 5) % 1200;
        }
        // With four or more samples, the fourth is the wrapped distance 0 ft 4 in, so that sample
        // must be present.
        QVERIFY(sent < 4
            || received().contains("\x02"
                                   "D00004"));
    }
};

QTEST_GUILESS_MAIN(TestFakeUnit)
#include "tst_fake_unit.moc"
