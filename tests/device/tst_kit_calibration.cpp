/*
 * Drives the lens kit window against a fake unit to check how one slot is calibrated and how the
 * kit is sent. Each click on a slot's button moves it from INIT through SET MIN and SET MAX to a
 * send of all eight lens records. A poll timer asks the unit for its AD reading, and two copy
 * timers write that reading into the active slot's min or max label. Each test gets a fresh unit
 * from init(), opens the window through openAnsweredKit, and steers the unit's reported reading
 * through UnitBehaviour. It waits for the window to take each reading in before it checks
 * captions, layout, timer states, status text and the frames the fake unit recorded.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "DefaultKitFixture.h"
#include "FakeUnit.h"
#include "MainMenuBar.h"
#include "UnitBehaviour.h"
#include "UnitSocket.h"
#include "frmCSU.h"
#include "frmMonitor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// These timers keep their own period under runTimersFaster, so the reading flow runs at the
// window's real pace; running() reports the same three timers in this order.
const QStringList PollAndCopies {"timerInitLens", "timerGetMinADFocus", "timerGetMaxADFocus"};
// Compared by exact equality, so any change to the window's wording must be copied here.
const QString Warning = QStringLiteral("Motor moving in wrong direction. Reposition or set reverse.");

// The lens record of a default-kit slot with these AD values, which the
// record carries at 27-31 and 35-39.
QByteArray defaultRecord(int slot, const QByteArray &minAD, const QByteArray &maxAD)
{
    // records() holds slot 1 at index 0. Both replacements are five bytes for five, so the record
    // length and the later offsets stay put. For example, defaultRecord(3, "02345", "60000") must
    // equal the literal that calibratesSlot3AndSendsTheKit checks byte for byte.
    QByteArray record = DefaultKitFixture::records()[slot - 1];
    return record.replace(27, 5, minAD).replace(35, 5, maxAD);
}

bool isBold(const QLabel *label)
{
    // Bold marks a value that a SET step has fixed; a plain label is one a copy timer may still be
    // writing.
    return label->font().bold();
}

// The slot's fields are hidden and its AD labels stand over them.
bool inCalibrationLayout(frmCSU *kit, int slot)
{
    // Slot 8's labels sit one pixel left of the other slots' labels in this layout; these
    // positions are fixed numbers and must follow any layout change in the window.
    const int minLeft = slot == 8 ? 497 : 498;
    const int maxLeft = slot == 8 ? 606 : 607;
    return kit->txtMinFocus(slot)->isHidden() && kit->txtSmoothing(slot)->isHidden()
        && kit->lblMinADFocus(slot)->x() == minLeft && kit->lblMaxADFocus(slot)->x() == maxLeft;
}

// The slot's fields are shown and its AD labels are parked out of sight.
bool parked(frmCSU *kit, int slot)
{
    // The central widget is pinned at 866 wide, so a parked label's x is 866 + 500 = 1366.
    const int left = kit->centralWidget()->width() + 500;
    return !kit->txtMinFocus(slot)->isHidden() && !kit->txtSmoothing(slot)->isHidden()
        && kit->lblMinADFocus(slot)->x() == left && kit->lblMaxADFocus(slot)->x() == left;
}

QStringList captions(frmCSU *kit)
{
    QStringList list;
    // Element 0 is slot 1, so mid(0, 2) gives slots 1 and 2.
    for (int slot = 1; slot <= 8; ++slot)
        list << kit->btnInit(slot)->text();
    return list;
}

QList<bool> running(frmCSU *kit)
{
    // Order is poll, min copy, max copy; for example {true, true, false} means the unit is polled
    // and the min label follows it.
    return {
        kit->timerInitLens()->isActive(), kit->timerGetMinADFocus()->isActive(), kit->timerGetMaxADFocus()->isActive()};
}

} // namespace

// Calibrating lens slots in the lens kit window against the fake unit: the
// INIT / SET MIN / SET MAX steps, the live AD focus reading, the motor
// direction warning, and the row labels' readout.
class TestKitCalibration : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    // Both members are filled by beginUnitTest in init() and released in cleanup(), so every test
    // function and data row starts with a new unit.
    std::unique_ptr<UnitBehaviour> m_behaviour;

    // Counts exact matches over every frame the fake unit has recorded. With "S1", the poll
    // request, it counts polls.
    int framesOf(const QByteArray &payload) const
    {
        int count = 0;
        for (const QByteArray &f : m_unit->allFrames())
            count += f == payload ? 1 : 0;
        return count;
    }

    // A lens record is any frame that starts with 'L' and is longer than four bytes; order is
    // kept, so index slot - 1 holds that slot's record when the kit goes out in slot order.
    QList<QByteArray> records() const
    {
        QList<QByteArray> found;
        for (const QByteArray &f : m_unit->allFrames())
            if (f.startsWith('L') && f.size() > 4)
                found << f;
        return found;
    }

    // A kit window whose unit has answered the version request. Its timers run
    // faster, but for the 10 ms poll and copies, which keep their period.
    frmCSU *openAnsweredKit()
    {
        frmCSU *kit = Lumvane::frmCSU();
        TestSupport::runTimersFaster(kit, 20, PollAndCopies);
        // Yields nullptr when the link never settles; every caller checks the pointer with QVERIFY
        // before using it.
        return TestSupport::settleKitLink(kit, *m_unit, *m_behaviour) ? kit : nullptr;
    }

    // The unit now reports `reading`; true once the window has taken it in.
    bool unitReads(frmCSU *kit, const QByteArray &reading)
    {
        // Raw text, not a number, so tests can serve empty or non-numeric readings.
        m_behaviour->setAdReadingText(reading);
        // Waits up to 5 s for the window's value to equal the reading as Latin-1 text. A reading
        // that the window trims, such as "40000abc" becoming "40000", never matches, which is why
        // motorDirectionWarning waits on the trimmed value itself.
        return QTest::qWaitFor([kit, reading] { return kit->ADFocusValue == QString::fromLatin1(reading); }, 5000);
    }

    // Goes through the real button, so a disabled button swallows the click;
    // everyClickLaysTheRowOut calls the handler directly instead.
    static void click(frmCSU *kit, int slot) { QTest::mouseClick(kit->btnInit(slot), Qt::LeftButton); }

    // INIT with the unit reading `minAD`, then SET MIN with it reading
    // `maxAD`: true once the slot's labels hold both.
    bool calibrateUpToSetMax(frmCSU *kit, int slot, const QByteArray &minAD, const QByteArray &maxAD)
    {
        // Waits up to 5 s for the label to show the value.
        const auto holds = [](QLabel *label, const QByteArray &value) {
            return QTest::qWaitFor([label, value] { return label->text() == QLatin1String(value); }, 5000);
        };
        click(kit, slot);
        // The reading must reach the window before the label can show it. Returning early keeps
        // the second click off a slot that never took its minimum.
        if (!unitReads(kit, minAD) || !holds(kit->lblMinADFocus(slot), minAD))
            return false;
        click(kit, slot);
        // The slot is left at SET MAX; callers make the third click that sends the kit.
        return unitReads(kit, maxAD) && holds(kit->lblMaxADFocus(slot), maxAD);
    }

private slots:
    void init() { QVERIFY(TestSupport::beginUnitTest(m_unit, m_behaviour)); }
    void cleanup() { TestSupport::endUnitTest(m_unit, m_behaviour); }

    void calibratesSlot3AndSendsTheKit()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // Kept to prove that the row's labels only move sideways, both during calibration and when
        // parked.
        const int top3 = kit->lblMinADFocus(3)->y();

        // INIT: the unit is polled and the minimum follows its reading.
        m_behaviour->setAdReading(1234);
        click(kit, 3);
        QCOMPARE(kit->btnInit(3)->text(), QStringLiteral("SET MIN"));
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
        QCOMPARE(kit->lblSmoothing()->text(), QStringLiteral("SET MAX FOCUS"));
        QVERIFY(inCalibrationLayout(kit, 3));
        QCOMPARE(kit->lblMinADFocus(3)->y(), top3);
        QCOMPARE(kit->ActiveLens, 3);
        // INIT starts the poll and the min copy only.
        QCOMPARE(running(kit), (QList<bool> {true, true, false}));
        QTRY_COMPARE(kit->lblMinADFocus(3)->text(), QStringLiteral("01234"));
        QVERIFY(unitReads(kit, "02345"));
        QTRY_COMPARE(kit->lblMinADFocus(3)->text(), QStringLiteral("02345"));
        QVERIFY(!isBold(kit->lblMinADFocus(3)));
        // Still the default maximum, since the max copy has not run.
        QCOMPARE(kit->lblMaxADFocus(3)->text(), QStringLiteral("63000"));

        // SET MIN: the minimum stays, the maximum follows.
        click(kit, 3);
        QCOMPARE(kit->btnInit(3)->text(), QStringLiteral("SET MAX"));
        QVERIFY(isBold(kit->lblMinADFocus(3)));
        QCOMPARE(running(kit), (QList<bool> {true, false, true}));
        QVERIFY(unitReads(kit, "60000"));
        QTRY_COMPARE(kit->lblMaxADFocus(3)->text(), QStringLiteral("60000"));
        QCOMPARE(kit->lblMinADFocus(3)->text(), QStringLiteral("02345"));
        // A minimum of 2345 is well under the warning threshold, so SET MIN goes on to SET MAX.
        QVERIFY(kit->lblMessageCenter()->text() != Warning);

        // SET MAX: the maximum stays, polling stops and the kit goes out.
        click(kit, 3);
        QCOMPARE(kit->btnInit(3)->text(), QStringLiteral("Sending..."));
        QVERIFY(isBold(kit->lblMaxADFocus(3)));
        QCOMPARE(running(kit), (QList<bool> {false, false, false}));
        // Pins the width that parked() measures from.
        QCOMPARE(kit->centralWidget()->width(), 866);
        QVERIFY(parked(kit, 3));
        QCOMPARE(kit->lblMaxADFocus(3)->y(), top3);
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(!kit->btnInit(slot)->isEnabled());
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
        // At least one poll went out during the calibration.
        QVERIFY(framesOf("S1") > 0);

        // Captions, buttons and headers return to normal only once the send reports completion.
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 8000);
        QCOMPARE(captions(kit), QStringList(8, QStringLiteral("INIT")));
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(kit->btnInit(slot)->isEnabled());
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("Min Focus"));
        QCOMPARE(kit->lblSmoothing()->text(), QStringLiteral("Smoothing"));
        // The row stays parked after the send, and its labels keep their bold captured values.
        QVERIFY(parked(kit, 3));
        QCOMPARE(kit->lblMinADFocus(3)->text(), QStringLiteral("02345"));
        QCOMPARE(kit->lblMaxADFocus(3)->text(), QStringLiteral("60000"));
        QVERIFY(isBold(kit->lblMinADFocus(3)) && isBold(kit->lblMaxADFocus(3)));

        const QList<QByteArray> sent = records();
        // The whole kit is sent, one record per slot, not just the calibrated slot.
        QCOMPARE(sent.size(), 8);
        QCOMPARE(sent.at(2), defaultRecord(3, "02345", "60000"));
        QCOMPARE(sent.at(2), QByteArray("L31EMPTY           1003502102345039600004"));
        // The untouched slots' records carry "00000" as their minimum, although their labels read
        // "0", as pollAndCopyTicks shows.
        for (int slot : {1, 2, 4, 5, 6, 7, 8})
            QCOMPARE(sent.at(slot - 1), defaultRecord(slot, "00000", "63000"));
    }

    // The eight INIT rows advance to SET MIN. Any other caption, such as "Sending..." or
    // lower-case "init", stays unchanged and starts no timer, yet the row is still laid out for
    // calibration.
    void everyClickLaysTheRowOut_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("captionAfter");
        for (int slot = 1; slot <= 8; ++slot)
            QTest::addRow("INIT %d", slot) << slot << "INIT"
                                           << "SET MIN";
        QTest::newRow("Sending...") << 5 << "Sending..."
                                    << "Sending...";
        QTest::newRow("lower case") << 8 << "init"
                                    << "init";
    }
    void everyClickLaysTheRowOut()
    {
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, captionAfter);
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // Seeds the status line, so it can be seen whether the handler clears it.
        kit->MessageCenter("before");
        kit->btnInit(slot)->setText(caption);
        QList<int> tops;
        for (int s = 1; s <= 8; ++s)
            tops << kit->lblMinADFocus(s)->y() << kit->lblMaxADFocus(s)->y();

        // Called directly, skipping the button's enabled state, so a "Sending..." caption can be
        // tried.
        kit->btnInit_Action(slot);
        QCOMPARE(kit->btnInit(slot)->text(), captionAfter);
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
        QCOMPARE(kit->lblSmoothing()->text(), QStringLiteral("SET MAX FOCUS"));
        QVERIFY(inCalibrationLayout(kit, slot));
        QCOMPARE(kit->ActiveLens, slot);
        // Only the INIT to SET MIN step starts the poll and the min copy.
        const bool started = captionAfter == QLatin1String("SET MIN");
        QCOMPARE(running(kit), (QList<bool> {started, started, false}));
        // Slot 1 alone empties the status line when it starts.
        QCOMPARE(kit->lblMessageCenter()->text(), slot == 1 && started ? QString() : QStringLiteral("before"));
        // Nothing of the other slots moves; labels move only sideways.
        for (int s = 1; s <= 8; ++s) {
            QCOMPARE(kit->lblMinADFocus(s)->y(), tops.at(2 * (s - 1)));
            QCOMPARE(kit->lblMaxADFocus(s)->y(), tops.at(2 * (s - 1) + 1));
            if (s == slot)
                continue;
            QVERIFY(!kit->txtMinFocus(s)->isHidden() && !kit->txtSmoothing(s)->isHidden());
            // Positions of rows that have not been laid out; note they differ from the parked
            // position of 1366.
            QCOMPARE(kit->lblMinADFocus(s)->x(), 877);
            QCOMPARE(kit->lblMaxADFocus(s)->x(), 964);
            QCOMPARE(kit->btnInit(s)->text(), QStringLiteral("INIT"));
        }
    }

    // The rows give the threshold: a minimum above 32767 warns. ADFocusValue keeps the leading
    // number of a reading that starts with digits, and keeps whole a reading that starts with
    // letters, which does not warn.
    void motorDirectionWarning_data()
    {
        QTest::addColumn<QByteArray>("reading");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("warns");
        QTest::newRow("highest minimum") << QByteArray("32767") << "32767" << false;
        QTest::newRow("one above") << QByteArray("32768") << "32768" << true;
        QTest::newRow("empty counts as 0") << QByteArray("") << "" << false;
        QTest::newRow("number, then letters") << QByteArray("40000abc") << "40000" << true;
        QTest::newRow("letters, then number") << QByteArray("ab400") << "ab400" << false;
    }
    void motorDirectionWarning()
    {
        QFETCH(QByteArray, reading);
        QFETCH(QString, taken);
        QFETCH(bool, warns);
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        kit->MessageCenter("before");
        click(kit, 2);
        // A known reading first proves the min copy is running before the test case's raw reading
        // replaces it.
        QVERIFY(unitReads(kit, "11111"));
        // Set directly, because unitReads would wait for the untrimmed text.
        m_behaviour->setAdReadingText(reading);
        QTRY_COMPARE(kit->ADFocusValue, taken);
        QTRY_COMPARE(kit->lblMinADFocus(2)->text(), taken);

        click(kit, 2);
        QVERIFY(isBold(kit->lblMinADFocus(2)));
        QCOMPARE(kit->lblMinADFocus(2)->text(), taken);
        // Even when it warns, SET MIN stops the min copy and starts the max copy.
        QCOMPARE(running(kit), (QList<bool> {true, false, true}));
        if (!warns) {
            QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MAX"));
            QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("before"));
            return;
        }
        // Only a warning: polling and the max copy go on, the row keeps its
        // calibration layout, and the next click starts the slot over.
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("INIT"));
        QCOMPARE(kit->lblMessageCenter()->text(), Warning);
        QVERIFY(inCalibrationLayout(kit, 2));
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
        QVERIFY(unitReads(kit, "22222"));
        // After the warning, the max copy still writes into the row.
        QTRY_COMPARE(kit->lblMaxADFocus(2)->text(), QStringLiteral("22222"));
        QCOMPARE(kit->lblMinADFocus(2)->text(), taken);
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("INIT"));

        click(kit, 2);
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MIN"));
        // The restart brings back the min copy while the earlier max copy is still running, so
        // both labels follow the next reading.
        QCOMPARE(running(kit), (QList<bool> {true, true, true}));
        QCOMPARE(kit->lblMessageCenter()->text(), Warning); // only slot 1 clears it
        QVERIFY(unitReads(kit, "03333"));
        QTRY_COMPARE(kit->lblMinADFocus(2)->text(), QStringLiteral("03333"));
        QTRY_COMPARE(kit->lblMaxADFocus(2)->text(), QStringLiteral("03333"));
        click(kit, 2);
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MAX"));
        QCOMPARE(running(kit), (QList<bool> {true, false, true}));
    }

    void twoSlotsAtOnce()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        kit->MessageCenter("before");
        click(kit, 1);
        QCOMPARE(kit->lblMessageCenter()->text(), QString());
        // Slot 1's INIT emptied the seeded status line above, unlike any other slot.
        QVERIFY(unitReads(kit, "01111"));
        QTRY_COMPARE(kit->lblMinADFocus(1)->text(), QStringLiteral("01111"));

        // Slot 2 takes the copies over; slot 1 keeps what it had.
        click(kit, 2);
        // Each slot keeps its own caption; starting slot 2 does not reset slot 1.
        QCOMPARE(captions(kit).mid(0, 2), (QStringList {"SET MIN", "SET MIN"}));
        QVERIFY(inCalibrationLayout(kit, 1));
        QVERIFY(inCalibrationLayout(kit, 2));
        // ActiveLens is the slot the copies write into, so slot 1's label freezes from here on.
        QCOMPARE(kit->ActiveLens, 2);
        QVERIFY(unitReads(kit, "02222"));
        QTRY_COMPARE(kit->lblMinADFocus(2)->text(), QStringLiteral("02222"));
        QCOMPARE(kit->lblMinADFocus(1)->text(), QStringLiteral("01111"));

        // Back to slot 1: it keeps its last value, bold; the direction test
        // reads the unit's reading of this moment, not the label.
        QVERIFY(unitReads(kit, "40000"));
        // Slot 2's min label shows 40000, so slot 1's SET MIN below warns on the unit's value, not
        // on slot 1's label.
        QTRY_COMPARE(kit->lblMinADFocus(2)->text(), QStringLiteral("40000"));
        click(kit, 1);
        QCOMPARE(kit->lblMinADFocus(1)->text(), QStringLiteral("01111"));
        QVERIFY(isBold(kit->lblMinADFocus(1)));
        QCOMPARE(kit->lblMessageCenter()->text(), Warning);
        QCOMPARE(kit->btnInit(1)->text(), QStringLiteral("INIT"));
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MIN"));
        // The max copy started by that SET MIN writes into slot 1, now the active slot.
        QTRY_COMPARE(kit->lblMaxADFocus(1)->text(), QStringLiteral("40000"));
        QCOMPARE(kit->lblMinADFocus(2)->text(), QStringLiteral("40000"));
        // Slot 2's minimum keeps the last value copied but was never fixed, so it stays plain.
        QVERIFY(!isBold(kit->lblMinADFocus(2)));

        // Slot 1 starts over plain, with an empty status line.
        click(kit, 1);
        QVERIFY(!isBold(kit->lblMinADFocus(1)));
        QVERIFY(!isBold(kit->lblMaxADFocus(1)));
        QCOMPARE(kit->lblMessageCenter()->text(), QString());
        QCOMPARE(kit->btnInit(1)->text(), QStringLiteral("SET MIN"));
    }

    // A copy left running by another slot's INIT writes into no captured
    // value: SET MAX and a send's preparation stop both copies.
    void copiesEndWithTheCalibration()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        click(kit, 5);
        QVERIFY(unitReads(kit, "01500"));
        QTRY_COMPARE(kit->lblMinADFocus(5)->text(), QStringLiteral("01500"));
        click(kit, 5); // SET MIN
        QTRY_COMPARE(kit->lblMaxADFocus(5)->text(), QStringLiteral("01500"));
        // ActiveLens moves to 6, so from now on both running copies write into slot 6 rather than
        // slot 5.
        click(kit, 6); // INIT of another slot: the min copy runs again, into slot 6
        QVERIFY(unitReads(kit, "01600"));
        QTRY_COMPARE(kit->lblMinADFocus(6)->text(), QStringLiteral("01600"));
        QTRY_COMPARE(kit->lblMaxADFocus(6)->text(), QStringLiteral("01600"));
        // Slot 5's labels were out of the copies' reach since slot 6's INIT, so they still hold
        // 01500.
        click(kit, 5); // SET MAX keeps what slot 5's labels held; the kit goes out
        QCOMPARE(running(kit), (QList<bool> {false, false, false}));
        // The send's preparation leaves ActiveLens at 8 with both copies stopped, so slot 8's
        // labels stay at their defaults.
        QCOMPARE(kit->ActiveLens, 8);
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 8000);
        QCOMPARE(kit->lblMinADFocus(5)->text(), QStringLiteral("01500"));
        QCOMPARE(kit->lblMinADFocus(8)->text(), QStringLiteral("0"));
        QCOMPARE(kit->lblMaxADFocus(8)->text(), QStringLiteral("63000"));
        // Slot 5's record is built from what its labels held.
        QCOMPARE(records().at(4), defaultRecord(5, "01500", "01500"));
        QCOMPARE(records().at(7), defaultRecord(8, "00000", "63000"));

        // Slot 6 was left half-way: its caption is back to INIT, its row still
        // in calibration layout. Slot 5's second calibration keeps its marks.
        QCOMPARE(captions(kit), QStringList(8, QStringLiteral("INIT")));
        QVERIFY(inCalibrationLayout(kit, 6));
        QCOMPARE(kit->lblMinADFocus(6)->text(), QStringLiteral("01600"));
        // Slot 5 starts over from INIT; its labels stay bold, and the status line is kept because
        // only slot 1 clears it.
        click(kit, 5);
        QVERIFY(isBold(kit->lblMinADFocus(5)));
        QVERIFY(isBold(kit->lblMaxADFocus(5)));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"));
        QVERIFY(inCalibrationLayout(kit, 5));

        // "Send Lenses" in the middle of a calibration: the copy stops with
        // it, so slot 8's values stay as they were.
        QVERIFY(unitReads(kit, "07000"));
        QTRY_COMPARE(kit->lblMinADFocus(5)->text(), QStringLiteral("07000"));
        QVERIFY(MainMenuBar::instance()->choose("SendAllLenses"));
        // Starting a send mid-calibration resets ActiveLens to 8 and stops both copies, while the
        // poll goes on.
        QCOMPARE(kit->ActiveLens, 8);
        QCOMPARE(running(kit), (QList<bool> {true, false, false}));
        QVERIFY(unitReads(kit, "08000"));
        QSignalSpy polls(kit->timerInitLens(), &QTimer::timeout);
        // At least three poll ticks with the reading at 08000 give a still-running copy time to
        // reach slot 8; the label staying "0" shows none did.
        QTRY_VERIFY(polls.count() >= 3);
        QCOMPARE(kit->lblMinADFocus(8)->text(), QStringLiteral("0"));
        QCOMPARE(kit->lblMinADFocus(5)->text(), QStringLiteral("07000"));
    }

    void setMaxWhileNotConnected()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        QVERIFY(calibrateUpToSetMax(kit, 4, "00400", "44000"));
        click(kit, 2); // left at SET MIN; the min copy runs again
        QVERIFY(unitReads(kit, "02000"));
        QTRY_COMPARE(kit->lblMinADFocus(2)->text(), QStringLiteral("02000"));

        // Refusing first keeps the window from reconnecting once every link is dropped, so
        // CONNECTED stays cleared.
        m_unit->refuse();
        m_unit->dropAll();
        QTRY_VERIFY(!AppGlobal::CONNECTED);
        kit->MessageCenter("offline");
        // Kept to show that an offline SET MAX prepares nothing that changes LensID.
        const qint64 lensId = AppGlobal::LensID;
        click(kit, 4);
        QCOMPARE(kit->btnInit(4)->text(), QStringLiteral("Sending..."));
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MIN"));
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(!kit->btnInit(slot)->isEnabled());
        // The row is parked and the buttons locked even though no send can start.
        QVERIFY(parked(kit, 4));
        QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
        QCOMPARE(kit->lblSmoothing()->text(), QStringLiteral("SET MAX FOCUS"));
        // Nothing was prepared: ActiveLens still names the slot, and no copy
        // runs that could overwrite its captured values.
        QCOMPARE(kit->ActiveLens, 4);
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("offline"));
        QCOMPARE(AppGlobal::LensID, lensId);
        QVERIFY(!kit->timerSendLenses()->isActive());
        QCOMPARE(running(kit), (QList<bool> {false, false, false}));
        QCOMPARE(kit->lblMinADFocus(4)->text(), QStringLiteral("00400"));
        QCOMPARE(kit->lblMaxADFocus(4)->text(), QStringLiteral("44000"));

        // The buttons stay locked across a reconnection, until a send completes.
        QVERIFY(m_unit->accept());
        QTRY_VERIFY_WITH_TIMEOUT(AppGlobal::CONNECTED, 5000);
        // Waits for the version request to be answered, so the check that no records went out
        // covers the whole reconnection.
        QTRY_VERIFY_WITH_TIMEOUT(!kit->timerGetVersion()->isActive(), 5000);
        QCOMPARE(records().size(), 0);
        QVERIFY(!kit->btnInit(4)->isEnabled());
        QCOMPARE(kit->btnInit(4)->text(), QStringLiteral("Sending..."));
        // Only a completed send unlocks the buttons and resets the captions.
        QVERIFY(MainMenuBar::instance()->choose("SendAllLenses"));
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 8000);
        QCOMPARE(captions(kit), QStringList(8, QStringLiteral("INIT")));
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(kit->btnInit(slot)->isEnabled());
        // The values captured before going offline reach the unit.
        QCOMPARE(records().at(3), defaultRecord(4, "00400", "44000"));
        // A send does not lay out again a slot that was left half-way.
        QVERIFY(inCalibrationLayout(kit, 2));
    }

    // The kit window and the range monitor are both linked; the unit drops
    // the monitor's link alone and refuses it from then on, so CONNECTED is
    // cleared again and again. The kit window's own link still carries the
    // kit, from calibration's SET MAX and from "Send Lenses" alike.
    void kitIsSentOverItsOwnLinkWhileTheMonitorIsRefused()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        m_behaviour->setStreamPeriod(10);
        frmMonitor *monitor = Lumvane::frmMonitor();
        TestSupport::runTimersFaster(monitor, 20, {"timerToggleDiag"});
        // Connection 0 is the kit window's link and connection 1 is the monitor's.
        QTRY_COMPARE(m_unit->connectionCount(), 2);
        QTRY_VERIFY(AppGlobal::DIAGENABLED); // the monitor streams on connection 1
        QVERIFY(AppGlobal::CONNECTED);

        QSignalSpy monitorErrors(monitor->TCPSocket1(), &UnitSocket::Error);
        m_unit->refuse();
        m_unit->drop(1);
        // At least two errors on the monitor's socket: losing the link, then being refused.
        QTRY_VERIFY(monitorErrors.count() >= 2); // lost, then refused
        QVERIFY(!AppGlobal::CONNECTED);
        // CONNECTED is cleared although the kit window's own socket stays linked.
        QVERIFY(kit->TCPSocket1()->IsConnected());

        // The kit window is brought to the front, so the clicks reach it.
        QVERIFY(TestSupport::activate(kit));
        QVERIFY(calibrateUpToSetMax(kit, 1, "01000", "61000"));
        click(kit, 1);
        QCOMPARE(kit->btnInit(1)->text(), QStringLiteral("Sending..."));
        QList<QByteArray> kitRecords {defaultRecord(1, "01000", "61000")};
        for (int slot = 2; slot <= 8; ++slot)
            kitRecords << defaultRecord(slot, "00000", "63000");
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 8000);
        // Exact equality: one full kit, all of it on the kit window's link.
        QCOMPARE(records(), kitRecords);
        QCOMPARE(captions(kit), QStringList(8, QStringLiteral("INIT")));
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(kit->btnInit(slot)->isEnabled());

        kit->MessageCenter("again");
        QVERIFY(!AppGlobal::CONNECTED);
        QVERIFY(MainMenuBar::instance()->choose("SendAllLenses"));
        QTRY_COMPARE_WITH_TIMEOUT(kit->lblMessageCenter()->text(), QStringLiteral("Sending lenses complete!"), 8000);
        // The second send appends an identical second set of eight records.
        QCOMPARE(records(), kitRecords + kitRecords);
        for (int slot = 1; slot <= 8; ++slot)
            QVERIFY(kit->btnInit(slot)->isEnabled());
        // Both copies of slot 1's record arrived on connection 0.
        QCOMPARE(m_unit->connection(0).frames.count(defaultRecord(1, "01000", "61000")), 2);
    }

    void pollAndCopyTicks_data()
    {
        QTest::addColumn<int>("activeLens");
        QTest::newRow("none yet") << 0;
        QTest::newRow("slot 1") << 1;
        QTest::newRow("slot 8") << 8;
        QTest::newRow("past the last") << 9;
        QTest::newRow("negative") << -1;
    }
    void pollAndCopyTicks()
    {
        QFETCH(int, activeLens);
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        const int polls = framesOf("S1");
        // One direct tick sends one poll, framed by bytes 0x02 and 0x03.
        kit->timerInitLens_Action();
        QTRY_COMPARE(framesOf("S1"), polls + 1);
        QVERIFY(m_unit->connection(0).received.endsWith("\x02S1\x03"));

        // Values outside 1 to 8 write into no label; every slot keeps its defaults.
        kit->ActiveLens = activeLens;
        kit->ADFocusValue = "12345";
        kit->timerGetMinADFocus_Action();
        kit->ADFocusValue = "54321";
        kit->timerGetMaxADFocus_Action();
        for (int slot = 1; slot <= 8; ++slot) {
            QCOMPARE(kit->lblMinADFocus(slot)->text(), slot == activeLens ? QStringLiteral("12345") : "0");
            QCOMPARE(kit->lblMaxADFocus(slot)->text(), slot == activeLens ? QStringLiteral("54321") : "63000");
        }
        // Calling the tick handlers directly starts none of the timers.
        QCOMPARE(running(kit), (QList<bool> {false, false, false}));
    }

    void readingOfEachSample()
    {
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        // The window takes the text after the space as its reading: "D01206 31500" gives "31500".
        m_unit->sendFrameToAll("D01206 31500");
        QTRY_COMPARE(kit->ADFocusValue, QStringLiteral("31500"));
        // The end of a cut sample and a whole one in one read.
        m_unit->sendToAll(QByteArray("\x02"
                                     "D012")
            + FakeUnit::frame("D01206 40000"));
        QTRY_COMPARE(kit->ADFocusValue, QStringLiteral("40000"));
        // A short value is taken as is.
        m_unit->sendFrameToAll("D01206 3");
        QTRY_COMPARE(kit->ADFocusValue, QStringLiteral("3"));
        // A sample with no value empties the reading.
        m_unit->sendFrameToAll("D0");
        QTRY_COMPARE(kit->ADFocusValue, QString());
    }

    void rowLabelShowsTheSlotsValues_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("minAD");
        QTest::addColumn<QString>("maxAD");
        QTest::addColumn<QString>("message");
        // A null string means the labels are left as the window set them. Row "empty" uses ""
        // instead, which isNull tells apart, so empty labels get set.
        QTest::newRow("default kit") << 3 << QString() << QString() << "Min AD: 0 Max AD: 63000";
        QTest::newRow("captured") << 8 << "01234"
                                  << "60000"
                                  << "Min AD: 01234 Max AD: 60000";
        QTest::newRow("empty") << 1 << ""
                               << ""
                               << "Min AD:  Max AD: ";
    }
    void rowLabelShowsTheSlotsValues()
    {
        QFETCH(int, slot);
        QFETCH(QString, minAD);
        QFETCH(QString, maxAD);
        QFETCH(QString, message);
        frmCSU *kit = openAnsweredKit();
        QVERIFY(kit);
        if (!minAD.isNull()) {
            kit->lblMinADFocus(slot)->setText(minAD);
            kit->lblMaxADFocus(slot)->setText(maxAD);
        }
        // Not handled: the press goes on past the label to its group.
        int pressesPassedOn = 0;
        // Counts presses that reach the group box and returns false, so nothing is consumed.
        struct Spy : QObject {
            int &count;
            explicit Spy(int &c)
                : count(c)
            {
            }
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
                return false;
            }
        } spy(pressesPassedOn);
        kit->gbLenses()->installEventFilter(&spy);

        TestSupport::DialogRecorder answers;
        // Message boxes are allowed here, and their texts are recorded.
        answers.expectMessageBoxes(true);
        QTest::mouseClick(kit->Label(slot), Qt::LeftButton);
        QCOMPARE(answers.messages, QStringList {message});
        QCOMPARE(pressesPassedOn, 1);
        kit->gbLenses()->removeEventFilter(&spy);
    }

    void rowLabelsTakeNoPressBeforeTheUnitAnswers()
    {
        // Version requests go unanswered, so the window never counts as answered.
        m_behaviour->setSilentKinds("V");
        frmCSU *kit = Lumvane::frmCSU();
        TestSupport::runTimersFaster(kit);
        QTRY_VERIFY(AppGlobal::CONNECTED);
        TestSupport::DialogRecorder answers; // any message box fails the test
        for (int slot = 1; slot <= 8; ++slot)
            QTest::mouseClick(kit->Label(slot), Qt::LeftButton);
        QVERIFY(answers.messages.isEmpty());

        m_behaviour->setSilentKinds("");
        // Once the version is answered, the lens group is enabled and the labels take presses.
        QTRY_VERIFY(kit->gbLenses()->isEnabled());
        answers.expectMessageBoxes(true);
        QTest::mouseClick(kit->Label(1), Qt::LeftButton);
        QCOMPARE(answers.messages, QStringList {"Min AD: 0 Max AD: 63000"});
    }
};

LUMVANE_TEST_MAIN(TestKitCalibration)
#include "tst_kit_calibration.moc"
