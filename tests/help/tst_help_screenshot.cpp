// Photographs the connection help, the about window and the motor set-up
// help (playing a clip, with the picture, with a text topic) on a real X
// server, for a person to look at. Run through help_screenshot.sh, which
// provides the server and a window manager.
#include "TestSupport.h"

#include "Canvas.h"
#include "ListBox.h"
#include "MoviePlayer.h"
#include "frmAboutApp.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QScreen>
#include <QTest>

class TestHelpScreenshot : public QObject
{
    Q_OBJECT

    QString m_folder;

    static QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    // Pixels that differ between two shots within an area.
    static int changed(const QImage &a, const QImage &b, const QRect &area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }

    // More than a few colours within the area: something was drawn.
    static bool drawn(const QImage &shot, const QRect &area)
    {
        QSet<QRgb> colours;
        for (int y = area.top(); y < area.bottom(); y += 3)
            for (int x = area.left(); x < area.right(); x += 3)
                colours.insert(shot.pixel(x, y));
        return colours.size() > 3;
    }

    static bool bringUp(QWidget *w)
    {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        w->activateWindow();
        return QTest::qWaitForWindowActive(w); // a window manager runs
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
        m_folder = qEnvironmentVariable("LUMVANE_SCREENSHOT_DIR", QDir::currentPath());
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup() { TestSupport::closeAllWindows(); }

    void connectionHelp()
    {
        frmHelp *help = Lumvane::frmHelp();
        QVERIFY(bringUp(help));
        const QImage shot = TestSupport::screenshot("connection-help.png");
        QVERIFY(drawn(shot, onScreen(help->TextArea1())));
        QVERIFY(drawn(shot, onScreen(help->Canvas1())));
    }

    void about()
    {
        frmAboutApp *about = Lumvane::frmAboutApp();
        QVERIFY(bringUp(about));
        const QImage shot = TestSupport::screenshot("about.png");
        QVERIFY(drawn(shot, onScreen(about->lblAbout1())));
        QVERIFY(drawn(shot, onScreen(about->Canvas1())));
    }

    void motorHelp()
    {
        frmLensMotorSetupHelp *help = Lumvane::frmLensMotorSetupHelp();
        QVERIFY(bringUp(help));
        TestSupport::screenshot("motor-help-opened.png");

        // The clip plays: its frames change on screen between two shots.
        help->Listbox1()->setCurrentRow(0);
        MoviePlayer *player = help->MoviePlayer1();
        // Asked afresh each time: each clip is first shown by the media player
        // that opened it.
        auto position = [player] {
            const auto *media = qobject_cast<QMediaPlayer *>(player->mediaPlayer());
            return media ? media->position() : -1;
        };
        QTRY_VERIFY(position() > 200);
        const QRect area = onScreen(player);
        const QImage first = TestSupport::screenshot("motor-help-clip-1.png");
        QVERIFY(drawn(first, area));
        QImage second;
        QTRY_VERIFY_WITH_TIMEOUT(changed(first, second = TestSupport::screenshot(), area) > 1000, 3000);
        second.save(QDir(m_folder).filePath("motor-help-clip-2.png"));
        qInfo("player area: %d pixels changed between the two shots", changed(first, second, area));

        help->Listbox1()->setCurrentRow(3);
        QVERIFY(drawn(TestSupport::screenshot("motor-help-picture.png"), onScreen(help->imgCalibrate())));
        help->Listbox1()->setCurrentRow(7);
        QVERIFY(drawn(TestSupport::screenshot("motor-help-text.png"), onScreen(help->txtHelpText())));

        help->resize(800, 420);
        QTRY_COMPARE(help->size(), QSize(800, 420));
        help->Listbox1()->setCurrentRow(1);
        QTRY_VERIFY(position() > 200);
        TestSupport::screenshot("motor-help-resized.png");
    }
};

LUMVANE_TEST_MAIN(TestHelpScreenshot)
#include "tst_help_screenshot.moc"
