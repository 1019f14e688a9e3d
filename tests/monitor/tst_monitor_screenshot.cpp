// Photographs the range monitor on a real X server while it shows a reading
// from the fake unit's range stream, for a person to look at, and checks in
// the picture that the digits are drawn whole. Run through
// monitor_screenshot.sh, which provides the server.
#include "TestSupport.h"

#include "Canvas.h"
#include "FakeUnit.h"
#include "UnitBehaviour.h"
#include "frmMonitor.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

class TestMonitorScreenshot : public QObject
{
    Q_OBJECT

    FakeUnit m_unit;
    std::unique_ptr<UnitBehaviour> m_behaviour;

    // The bright pixels within `area` of the shot.
    static QRect ink(const QImage &shot, const QRect &area)
    {
        QRect found;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 64)
                    found |= QRect(x, y, 1, 1);
        return found;
    }

    // A readout's box on the screen, less the rows the header picture
    // covers; its digits must lie inside it without touching its edges,
    // which glyphs cut by the box would.
    static void expectWhole(const QImage &shot, const QLabel *readout, const QWidget *header)
    {
        QRect box(readout->mapToGlobal(QPoint(0, 0)), readout->size());
        const QRect headerBox(header->mapToGlobal(QPoint(0, 0)), header->size());
        if (box.intersects(headerBox))
            box.setTop(headerBox.bottom() + 1);
        const QRect digits = ink(shot, box);
        const QByteArray name = readout->objectName().toLatin1();
        QVERIFY2(!digits.isEmpty(), name);
        QVERIFY2(box.adjusted(1, 1, -1, -1).contains(digits), name);
        QVERIFY2(digits.height() > readout->height() / 2, name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
        QVERIFY(m_unit.listen());
        TestSupport::pointAt(m_unit);
        m_behaviour = std::make_unique<UnitBehaviour>(m_unit);
        m_behaviour->setStreamPeriod(50);
        m_behaviour->setDistance(38, 9);
    }

    void showsAReading()
    {
        frmMonitor *monitor = Lumvane::frmMonitor();
        // The stream's switch keeps its period: a faster one would switch the
        // stream off again before its first sample.
        TestSupport::runTimersFaster(monitor, 20, {QStringLiteral("timerToggleDiag")});
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QTRY_COMPARE_WITH_TIMEOUT(monitor->txtFeet()->text(), QStringLiteral("38"), 10000);
        QCOMPARE(m_unit.allFrames().count(QByteArray("D1")), 1);
        QCOMPARE(monitor->txtInches()->text(), QStringLiteral("09"));
        QCOMPARE(monitor->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(monitor->geometry()));

        const QImage shot = TestSupport::screenshot(QStringLiteral("monitor-reading.png"));
        expectWhole(shot, monitor->txtFeet(), monitor->Canvas1());
        expectWhole(shot, monitor->txtInches(), monitor->Canvas1());
        expectWhole(shot, monitor->Label1(), monitor->Canvas1());
        TestSupport::closeAllWindows();
    }
};

LUMVANE_TEST_MAIN(TestMonitorScreenshot)
#include "tst_monitor_screenshot.moc"
