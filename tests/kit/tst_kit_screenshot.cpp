// Photographs the lens kit window on a real X server, as opened and as it
// looks once the unit has answered, for a person to look at. Run through
// kit_screenshot.sh, which provides the server and a window manager.
#include "TestSupport.h"

#include "FakeUnit.h"
#include "frmCSU.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

class TestKitScreenshot : public QObject
{
    Q_OBJECT

    FakeUnit m_unit;

    // The content area's pixel colours at a few points differ: something
    // was drawn.
    static bool drawn(const QImage &shot, const QRect &area)
    {
        QSet<QRgb> colours;
        for (int y = area.top(); y < area.bottom(); y += 7)
            for (int x = area.left(); x < area.right(); x += 7)
                colours.insert(shot.pixel(x, y));
        return colours.size() > 3;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
        QVERIFY(m_unit.listen());
        m_unit.setMode(FakeUnit::Mode::Silent);
        TestSupport::pointAt(m_unit);
    }

    void openedWindow()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QVERIFY(QTest::qWaitForWindowExposed(kit));
        // Only a window manager makes a window active.
        kit->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(kit), "the window never became active: is a window manager running?");
        QTRY_VERIFY(kit->isVisible());

        const QRect content(kit->centralWidget()->mapToGlobal(QPoint(0, 0)), kit->centralWidget()->size());
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(content));
        QVERIFY(drawn(TestSupport::screenshot("kit-window-opened.png"), content));

        // As after the unit's version reply.
        kit->gbLenses()->setEnabled(true);
        QVERIFY(drawn(TestSupport::screenshot("kit-window-answered.png"), content));
        TestSupport::closeAllWindows();
    }
};

LUMVANE_TEST_MAIN(TestKitScreenshot)
#include "tst_kit_screenshot.moc"
