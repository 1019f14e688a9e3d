// Photographs the connection help, the about window and the motor set-up
// help (playing a clip, with the picture, with a text topic) on a real X
// server, for a person to look at, and checks what only a real window system
// shows: which window is in front, and what is drawn. Run through the
// screenshot runner, which provides the server and a window manager.
#include "TestSupport.h"

#include "Canvas.h"
#include "Dialogs.h"
#include "ListBox.h"
#include "MediaOf.h"
#include "MoviePlayer.h"
#include "frmAboutApp.h"
#include "frmCSU.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"
#include "frmMain.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// What the X server and the window manager know of the windows.
namespace X {

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class R> using Reply = std::unique_ptr<R, FreeReply>;

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit values; empty when the window has none.
QList<quint32> property(xcb_window_t window, const char *name)
{
    xcb_connection_t *c = connection();
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    QList<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

// The window the window manager keeps the client window in: its ancestor
// that is a child of the root.
xcb_window_t frameOf(const QWidget *window)
{
    xcb_connection_t *c = connection();
    xcb_window_t w = xcb_window_t(window->winId());
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return w;
        w = tree->parent;
    }
}

// Whether `upper` is stacked above `lower` on the screen.
bool above(const QWidget *upper, const QWidget *lower)
{
    xcb_connection_t *c = connection();
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get()); // bottom to top
    const QList<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree.get()));
    const qsizetype up = order.indexOf(frameOf(upper)), down = order.indexOf(frameOf(lower));
    return up >= 0 && down >= 0 && up > down;
}

// The window the window manager last brought to the front itself.
WId frontmostByWindowManager()
{
    const QList<quint32> stacking = property(root(), "_NET_CLIENT_LIST_STACKING"); // bottom to top
    return stacking.isEmpty() ? 0 : WId(stacking.last());
}

// Where a control lies on the screen, as the X server has its window: Qt's
// own idea of a window's place under a window manager can be a pixel off.
QRect onScreen(const QWidget *control)
{
    xcb_connection_t *c = connection();
    const QWidget *window = control->window();
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root(), 0, 0), nullptr));
    if (!origin)
        return {};
    return QRect(QPoint(origin->dst_x, origin->dst_y) + control->mapTo(window, QPoint()), control->size());
}

// A point on the border the window manager draws around the window.
QPoint onBorder(const QWidget *window)
{
    xcb_connection_t *c = connection();
    const Reply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, frameOf(window)), nullptr));
    if (!frame)
        return {};
    return {frame->x, frame->y + frame->border_width + frame->height / 2};
}

} // namespace X

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Rows of `area` holding something other than the area's most common colour,
// as (top, height) runs counted from the area's top.
QList<QPair<int, int>> inkBands(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink && !inBand)
            bands.append({y - area.top(), 0});
        if (ink)
            ++bands.last().second;
        inBand = ink;
    }
    return bands;
}

} // namespace

class TestHelpScreenshot : public QObject
{
    Q_OBJECT

    QString m_folder;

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

    // Shots are taken until the window has been drawn: a window shown is
    // drawn a moment later.
    void connectionHelp()
    {
        frmHelp *help = Lumvane::frmHelp();
        QVERIFY(bringUp(help));
        QTRY_VERIFY(drawn(TestSupport::screenshot(), X::onScreen(help->TextArea1()))
            && drawn(TestSupport::screenshot(), X::onScreen(help->Canvas1())));
        TestSupport::screenshot("connection-help.png");
    }

    void about()
    {
        frmAboutApp *about = Lumvane::frmAboutApp();
        QVERIFY(bringUp(about));
        QTRY_VERIFY(drawn(TestSupport::screenshot(), X::onScreen(about->lblAbout1()))
            && drawn(TestSupport::screenshot(), X::onScreen(about->Canvas1())));
        TestSupport::screenshot("about.png");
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
            const QMediaPlayer *media = mediaOf(player);
            return media ? media->position() : -1;
        };
        QTRY_VERIFY(position() > 200);
        const QRect area = X::onScreen(player);
        QImage first;
        QTRY_VERIFY(drawn(first = TestSupport::screenshot(), area));
        first.save(QDir(m_folder).filePath("motor-help-clip-1.png"));
        QImage second;
        QTRY_VERIFY_WITH_TIMEOUT(changed(first, second = TestSupport::screenshot(), area) > 1000, 3000);
        second.save(QDir(m_folder).filePath("motor-help-clip-2.png"));
        qInfo("player area: %d pixels changed between the two shots", changed(first, second, area));

        help->Listbox1()->setCurrentRow(3);
        QTRY_VERIFY(drawn(TestSupport::screenshot(), X::onScreen(help->imgCalibrate())));
        TestSupport::screenshot("motor-help-picture.png");
        help->Listbox1()->setCurrentRow(7);
        QTRY_VERIFY(drawn(TestSupport::screenshot(), X::onScreen(help->txtHelpText())));
        TestSupport::screenshot("motor-help-text.png");

        help->resize(800, 420);
        QTRY_COMPARE(help->size(), QSize(800, 420));
        help->Listbox1()->setCurrentRow(1);
        QTRY_VERIFY(position() > 200);
        TestSupport::screenshot("motor-help-resized.png");
    }

    // The motor set-up help, opened from the home window (within it) and
    // from the lens kit window, is transient for that window and stays a
    // resizable window with close, minimise and maximise. A click on the
    // blocked window's frame, with which the window manager brings that
    // window to the front, leaves the help in front of it.
    void motorHelpStaysInFrontOfTheWindowItBlocks_data()
    {
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("home window") << true;
        QTest::newRow("lens kit window") << false;
    }
    void motorHelpStaysInFrontOfTheWindowItBlocks()
    {
        QFETCH(bool, fromHome);
        const std::unique_ptr<FakeUnit> unit = TestSupport::startFakeUnit(FakeUnit::Mode::Silent);
        QVERIFY(unit);
        QVERIFY(X::connection());
        const QPoint pointer = QCursor::pos();
        const auto putPointerBack = qScopeGuard([pointer] {
            xdotool({"mouseup", "1"});
            xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
        });
        QWidget *blocked = fromHome ? static_cast<QWidget *>(Lumvane::frmMain()) : Lumvane::frmCSU();
        QVERIFY(bringUp(blocked));

        TestSupport::DialogRecorder dialogs;
        dialogs.runModalsForReal(true);
        const TestSupport::ModalGuard guard(30000);
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *help = qobject_cast<frmLensMotorSetupHelp *>(QApplication::activeModalWidget());
            QVERIFY(help);
            QVERIFY(QTest::qWaitForWindowExposed(help));

            QCOMPARE(X::property(help->winId(), "WM_TRANSIENT_FOR"), QList<quint32> {quint32(blocked->winId())});
            // Motif hints: resize, minimise, maximise and close are offered.
            const quint32 functions = X::property(help->winId(), "_MOTIF_WM_HINTS").value(1);
            constexpr quint32 Resize = 1 << 1, Minimise = 1 << 3, Maximise = 1 << 4, Close = 1 << 5;
            QCOMPARE(functions & (Resize | Minimise | Maximise | Close), Resize | Minimise | Maximise | Close);
            const QList<quint32> sizeHints = X::property(help->winId(), "WM_NORMAL_HINTS");
            QCOMPARE(sizeHints.mid(5, 4), (QList<quint32> {64, 64, 32000, 32000}));
            QTRY_VERIFY(X::above(help, blocked));

            const QPoint border = X::onBorder(blocked);
            QVERIFY(xdotool({"mousemove", QString::number(border.x()), QString::number(border.y()), "mousedown", "1"}));
            QTRY_COMPARE(X::frontmostByWindowManager(), blocked->winId());
            QVERIFY(xdotool({"mouseup", "1"}));
            QTRY_VERIFY(X::above(help, blocked));
            TestSupport::screenshot(fromHome ? "motor-help-over-home.png" : "motor-help-over-kit.png");
            checked = true;
            help->close();
        });
        if (fromHome)
            static_cast<frmMain *>(blocked)->menuLensMotorSetup_Action();
        else
            static_cast<frmCSU *>(blocked)->menuLensMotorSetup_Action();
        QVERIFY(checked);
    }

    // At a default font of 13 pt (macOS's) the texts are drawn whole: the
    // label shows every line the text has, the last one inside its box.
    void textsDrawnWholeAtThirteenPoints_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("label");
        QTest::newRow("connection help") << 0 << "TextArea1";
        QTest::newRow("about: version") << 1 << "lblAbout2";
        QTest::newRow("about: notice") << 1 << "lblAbout1";
        QTest::newRow("motor set-up help: utilities") << 2 << "txtHelpText";
    }
    void textsDrawnWholeAtThirteenPoints()
    {
        QFETCH(int, window);
        QFETCH(QString, label);
        const QFont platform = QApplication::font();
        const auto restore = qScopeGuard([platform] { QApplication::setFont(platform); });
        QFont font = platform;
        font.setPointSize(13);
        QApplication::setFont(font);

        const std::function<QWidget *()> build[] = {
            [] { return Lumvane::frmHelp(); },
            [] { return Lumvane::frmAboutApp(); },
            [] {
                frmLensMotorSetupHelp *help = Lumvane::frmLensMotorSetupHelp();
                help->Listbox1()->setCurrentRow(7); // the longest text
                return help;
            },
        };
        QWidget *shown = build[window]();
        QVERIFY(bringUp(shown));
        const auto *text = shown->findChild<QLabel *>(label);
        QVERIFY(text);

        // The whole text as the label draws it, in a box as tall as it needs.
        QLabel whole;
        whole.setTextFormat(Qt::PlainText);
        whole.setFont(text->font());
        whole.setWordWrap(text->wordWrap());
        whole.setAlignment(text->alignment());
        whole.setText(text->text().endsWith(u'\n') ? text->text().chopped(1) : text->text());
        whole.resize(text->width(), whole.heightForWidth(text->width()));
        const QImage alone = whole.grab().toImage();

        const QList<QPair<int, int>> expected = inkBands(alone, alone.rect());
        QVERIFY(!expected.isEmpty());
        QList<QPair<int, int>> drawn;
        QTRY_COMPARE((drawn = inkBands(TestSupport::screenshot(), X::onScreen(text))), expected);
        QVERIFY(drawn.last().first + drawn.last().second < text->height());
        TestSupport::screenshot(QStringLiteral("13pt-%1.png").arg(label));
    }

    // Made small, the motor set-up help still shows its whole topic list:
    // the playing clip is not drawn over it.
    void clipLeavesTheTopicListVisibleWhenSmall()
    {
        frmLensMotorSetupHelp *help = Lumvane::frmLensMotorSetupHelp();
        QVERIFY(bringUp(help));
        help->Listbox1()->setCurrentRow(0);
        const QMediaPlayer *media = mediaOf(help->MoviePlayer1());
        QVERIFY(media);
        QTRY_VERIFY(media->position() > 200);
        help->resize(260, 180);
        QTRY_COMPARE(help->size(), QSize(260, 180));
        ListBox *list = help->Listbox1();
        MoviePlayer *player = help->MoviePlayer1();
        QVERIFY(X::onScreen(list).intersects(X::onScreen(player))); // the player lies under the list

        // On screen the list looks as it draws itself. (It is drawn afresh
        // first: a list does not redraw itself when its window is activated,
        // though its selection then looks different. The window manager may
        // still move the window a little after a resize.)
        QImage first;
        int covered = -1;
        auto coveredPixels = [&] {
            list->repaint();
            first = TestSupport::screenshot();
            const QRect listArea = X::onScreen(list);
            const QImage listAlone = list->grab().toImage();
            covered = 0;
            for (int y = 0; y < listArea.height(); ++y)
                for (int x = 0; x < listArea.width(); ++x)
                    covered += first.pixel(listArea.left() + x, listArea.top() + y) != listAlone.pixel(x, y) ? 1 : 0;
            return covered;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            coveredPixels() == 0, qPrintable(QStringLiteral("%1 pixels of the list differ").arg(covered)), 3000);
        TestSupport::screenshot("motor-help-small.png");

        // The clip plays around the list all the same.
        const QRect playerArea = X::onScreen(player).intersected(X::onScreen(help));
        QTRY_VERIFY_WITH_TIMEOUT(changed(first, TestSupport::screenshot(), playerArea) > 200, 3000);
    }
};

LUMVANE_TEST_MAIN(TestHelpScreenshot)
#include "tst_help_screenshot.moc"
