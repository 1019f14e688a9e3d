#include "Calibration.h"
#include "UnitProtocol.h"

#include <QTest>

using namespace Calibration;

Q_DECLARE_METATYPE(Calibration::Step)

// The rules of calibrating a lens slot: the reading taken out of a range
// sample, the step a caption names and the motor-direction check.
class TestCalibration : public QObject
{
    Q_OBJECT

private slots:
    void readingOfASample_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("reading");
        // clang-format off
        QTest::newRow("twelve characters")   << "D01206 31500"          << "31500";
        QTest::newRow("longer")              << "D01206 3150099"        << "31500";
        QTest::newRow("short")               << "D01206 315"            << "315";
        QTest::newRow("ends before it")      << "D0120"                 << "";
        QTest::newRow("empty")               << ""                      << "";
        QTest::newRow("inner frame")         << "D012\x02" "D01206 40000" << "40000";
        QTest::newRow("inner frame, short")  << "D0\x02" "D01206 4"     << "4";
        QTest::newRow("STX last")            << "D01206 3\x02"          << "";
        QTest::newRow("the first of two STX") << "D\x02" "D0\x02" "D01206 12345" << "06 12";
        // clang-format on
    }
    void readingOfASample()
    {
        QFETCH(QString, payload);
        QFETCH(QString, reading);
        QCOMPARE(adFocusReading(payload), reading);
    }

    // A read that holds the end of a cut sample and a whole one: the reading
    // is the whole sample's, not the five characters at the outer payload's
    // positions 7 to 11.
    void cutSampleFollowedByAWholeOne()
    {
        const QByteArray read = QByteArray("\x02"
                                           "D012")
            + UnitProtocol::DeviceFrame("D01206 40000");
        const QString payload = UnitProtocol::firstFramePayload(read);
        QCOMPARE(adFocusReading(payload), QStringLiteral("40000"));
    }

    void stepOfACaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Step>("step");
        QTest::newRow("INIT") << "INIT" << Step::Init;
        QTest::newRow("SET MIN") << "SET MIN" << Step::SetMin;
        QTest::newRow("SET MAX") << "SET MAX" << Step::SetMax;
        QTest::newRow("Sending...") << "Sending..." << Step::None;
        QTest::newRow("lower case") << "init" << Step::None;
        QTest::newRow("trailing blank") << "SET MIN " << Step::None;
        QTest::newRow("empty") << "" << Step::None;
    }
    void stepOfACaption()
    {
        QFETCH(QString, caption);
        QFETCH(Step, step);
        QCOMPARE(stepFor(caption), step);
    }

    void motorDirection_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("wrongWay");
        QTest::newRow("highest minimum") << "32767" << false;
        QTest::newRow("one above") << "32768" << true;
        QTest::newRow("empty counts as 0") << "" << false;
        QTest::newRow("number, then letters") << "40000abc" << true;
        QTest::newRow("zero-padded") << "00512" << false;
        QTest::newRow("no number") << "abc" << false;
        QTest::newRow("leading blank is no number") << " 40000" << false;
        QTest::newRow("fraction above") << "32767.5" << true;
    }
    void motorDirection()
    {
        QFETCH(QString, reading);
        QFETCH(bool, wrongWay);
        QCOMPARE(movingWrongWay(reading), wrongWay);
    }
};

QTEST_GUILESS_MAIN(TestCalibration)
#include "tst_calibration.moc"
