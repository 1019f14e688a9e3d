/*
 * Tests the lens kit window that Lumvane::frmCSU() hands out, checking its controls, layout,
 * colours, focus order, timers and closing against tables kept in this file. Each test runs
 * between init, which gets a FakeUnit from TestSupport::beginWindowTest, and cleanup, which passes
 * that unit back to endWindowTest. allControls and declaredWidgets list what the window should
 * hold. The tests look each control up by name or through its accessor and compare it with its
 * row. Several tests enable gbLenses by hand to put the window in the state it has once the unit
 * has answered.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "Centring.h"
#include "DefaultKitFixture.h"
#include "Dialogs.h"
#include "FakeUnit.h"
#include "ImplicitInstance.h"
#include "MainMenuBar.h"
#include "UnitSocket.h"
#include "frmCSU.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Joins a control family and a slot number, e.g. n("btnInit", 3) gives "btnInit3".
QString n(const char *family, int slot)
{
    return QLatin1String(family) + QString::number(slot);
}

// Every control of the window: its name, its kind and its accessor.
struct Expected {
    QString name;
    // A class name given to QObject::inherits, so an object of a subclass also matches.
    const char *kind;
    // Calls the window's typed getter; the test checks that it returns the object carrying the
    // row's name.
    std::function<QObject *(frmCSU *)> accessor;
};

// Builds 101 rows: nine per slot for slots 1 to 8 (72), Label1 to Label11 (83), then 18 single
// controls, timers and the socket.
QList<Expected> allControls()
{
    QList<Expected> list;
    // Appends to the list captured by reference; the accessor is moved into the row rather than
    // copied.
    auto add = [&list](const QString &name, const char *kind, std::function<QObject *(frmCSU *)> accessor) {
        list.append({name, kind, std::move(accessor)});
    };
    for (int s = 1; s <= 8; ++s) {
        // Each lambda captures its slot by value, so it keeps its own number after the loop
        // variable is gone.
        add(n("txtLensName", s), "QLineEdit", [s](frmCSU *w) { return w->txtLensName(s); });
        add(n("txtFocalLength", s), "QLineEdit", [s](frmCSU *w) { return w->txtFocalLength(s); });
        add(n("txtFStop", s), "QLineEdit", [s](frmCSU *w) { return w->txtFStop(s); });
        add(n("txtMinFocus", s), "QLineEdit", [s](frmCSU *w) { return w->txtMinFocus(s); });
        add(n("txtSmoothing", s), "QComboBox", [s](frmCSU *w) { return w->txtSmoothing(s); });
        add(n("btnInit", s), "QPushButton", [s](frmCSU *w) { return w->btnInit(s); });
        add(n("lblMinADFocus", s), "QLabel", [s](frmCSU *w) { return w->lblMinADFocus(s); });
        add(n("lblMaxADFocus", s), "QLabel", [s](frmCSU *w) { return w->lblMaxADFocus(s); });
        add(n("txtMotorDirection", s), "QLabel", [s](frmCSU *w) { return w->txtMotorDirection(s); });
    }
    for (int i = 1; i <= 11; ++i)
        add(n("Label", i), "QLabel", [i](frmCSU *w) { return w->Label(i); });
    add("gbLenses", "QGroupBox", [](frmCSU *w) { return w->gbLenses(); });
    add("lblMinFocus", "QLabel", [](frmCSU *w) { return w->lblMinFocus(); });
    add("lblSmoothing", "QLabel", [](frmCSU *w) { return w->lblSmoothing(); });
    add("lblKitName", "QLabel", [](frmCSU *w) { return w->lblKitName(); });
    add("lblMessageCenter", "QLabel", [](frmCSU *w) { return w->lblMessageCenter(); });
    add("btnRead1", "QPushButton", [](frmCSU *w) { return w->btnRead1(); });
    add("btnSaveToLocal", "QPushButton", [](frmCSU *w) { return w->btnSaveToLocal(); });
    add("btnLoadKit", "QPushButton", [](frmCSU *w) { return w->btnLoadKit(); });
    add("btnClose", "QPushButton", [](frmCSU *w) { return w->btnClose(); });
    add("TCPSocket1", "UnitSocket", [](frmCSU *w) { return w->TCPSocket1(); });
    add("timerGetDB", "QTimer", [](frmCSU *w) { return w->timerGetDB(); });
    add("timerTCPConnect", "QTimer", [](frmCSU *w) { return w->timerTCPConnect(); });
    add("timerGetVersion", "QTimer", [](frmCSU *w) { return w->timerGetVersion(); });
    add("timerSendLenses", "QTimer", [](frmCSU *w) { return w->timerSendLenses(); });
    add("timerToggleDiag", "QTimer", [](frmCSU *w) { return w->timerToggleDiag(); });
    add("timerGetMinADFocus", "QTimer", [](frmCSU *w) { return w->timerGetMinADFocus(); });
    add("timerGetMaxADFocus", "QTimer", [](frmCSU *w) { return w->timerGetMaxADFocus(); });
    add("timerInitLens", "QTimer", [](frmCSU *w) { return w->timerInitLens(); });
    return list;
}

// The seven timers that wait after the opening.
QList<QTimer *> waitingTimers(frmCSU *w)
{
    // The order matches the periods array in openingLeavesOnlyTheConnectTimerRunning.
    // timerTCPConnect is the eighth timer and is left out because it runs from the opening.
    return {w->timerGetDB(), w->timerSendLenses(), w->timerToggleDiag(), w->timerGetVersion(), w->timerGetMinADFocus(),
        w->timerGetMaxADFocus(), w->timerInitLens()};
}

// One declared widget: where it is in content coordinates and what it shows.
struct DeclaredWidget {
    QString name;
    // Picks the expected parent: gbLenses when true, the central widget otherwise.
    bool inGroup;
    // In central-widget coordinates, even for widgets inside the group.
    QRect rect;
    QString text = QString(); // label text, caption or title; null: not compared
    // A null default compares equal to an empty toolTip(), so rows that give none expect no
    // tooltip.
    QString tooltip = QString();
    QString hint = QString(); // placeholder of a text field
    // Compared with !isHidden(), which tracks an explicit hide and not whether the window is on
    // screen.
    bool visible = true;
};

QList<DeclaredWidget> declaredWidgets()
{
    QList<DeclaredWidget> list;
    // Each row: top of the row label, of the lens name field and of the rest.
    const int tops[8][3] = {{86, 85, 85}, {119, 118, 118}, {152, 151, 151}, {186, 185, 184}, {218, 218, 218},
        {252, 252, 252}, {286, 286, 286}, {320, 320, 320}};
    // The holder labels sit outside the group and have tops of their own.
    const int holderTops[8] = {86, 119, 152, 185, 219, 253, 287, 321};
    for (int s = 1; s <= 8; ++s) {
        // Unpacks one row of tops into the label, the name field and the remaining controls.
        const auto [label, name, row] = tops[s - 1];
        const int shift = s == 8 ? -1 : 0; // row 8 stands one pixel further left
        list.append({n("Label", s), true, QRect(40, label, 49, 20), QStringLiteral("Lens %1").arg(s)});
        // Only slot 1 has a longer tooltip and a placeholder; the other name fields get an empty
        // hint.
        list.append({n("txtLensName", s), true, QRect(94 + shift, name, 210, 22), QString(),
            s == 1 ? "Select lens name or enter new 16 characters max" : "Select lens name or enter new",
            s == 1 ? "Enter Lens Name" : ""});
        list.append(
            {n("txtFocalLength", s), true, QRect(315, row, 80, 22), QString(), "Enter Lens Focal Length", "mm"});
        list.append({n("txtFStop", s), true, QRect(410 + shift, row, 80, 22), QString(), "Enter Lens F Stop", ""});
        list.append({n("txtMinFocus", s), true, QRect(498 + shift, row, 80, 22), QString(),
            "Enter Lens Minimum Focus in inches", "inches"});
        list.append({n("txtSmoothing", s), true, QRect(607 + shift, row, 80, 22), QString(), "Select Smoothing"});
        list.append({n("btnInit", s), true, QRect(700, row, 80, 22), "INIT"});
        const int top = holderTops[s - 1];
        // x = 877 lies right of the central widget's 866-pixel width, so these holders cannot be
        // seen where they are declared.
        list.append({n("lblMinADFocus", s), false, QRect(877, top, 75, 20)});
        list.append({n("lblMaxADFocus", s), false, QRect(964, top, 75, 20)});
        // The motor direction label starts with the text "0" and is declared hidden.
        list.append({n("txtMotorDirection", s), false, QRect(1051, top, 100, 20), "0", "", "", false});
    }
    // The group spans x 20 to 830 and y 20 to 426 of the content.
    list.append({"gbLenses", false, QRect(20, 20, 810, 406), "Lens Database", "Enter lens name 16 characters max"});
    list.append({"Label9", true, QRect(94, 59, 82, 20), "Lens Name"});
    list.append({"Label10", true, QRect(316, 59, 82, 20), "Focal Length"});
    list.append({"Label11", true, QRect(410, 59, 59, 20), "F/T Stop"});
    list.append({"lblMinFocus", true, QRect(498, 59, 96, 20), "Min Focus"});
    list.append({"lblSmoothing", true, QRect(607, 59, 105, 20), "Smoothing"});
    list.append({"btnRead1", true, QRect(488, 373, 106, 22), "Read &Lenses", "Read in lenes stored in Telvaris"});
    list.append({"btnLoadKit", true, QRect(608, 373, 80, 22), "Load &Kit"});
    list.append({"btnSaveToLocal", true, QRect(700, 373, 80, 22), "Save Kit"});
    // An empty but non-null text, so the kit name is compared and must be empty.
    list.append({"lblKitName", true, QRect(32, 41, 155, 20), ""});
    list.append({"lblMessageCenter", false, QRect(20, 462, 801, 20)});
    list.append({"btnClose", false, QRect(750, 438, 80, 22), "&Close"});
    return list;
}

// A desktop theme's dark palette: light text on dark windows and fields.
QPalette darkTheme()
{
    // The one-colour constructor derives the other roles from the given grey; then fields, text
    // and window text are made dark or light by hand.
    QPalette dark(QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

// As drawn: the colour at `ground` (a point with no text on it) and the
// darkest grey anywhere.
struct Drawn {
    // Lightness of the one pixel at the ground point.
    int groundLightness;
    // Lowest qGray value over every pixel; a low value means dark text was drawn.
    int darkestGrey;
};
// grab() renders the widget into a pixmap, so `ground` is in the widget's own coordinates.
Drawn drawn(QWidget *w, QPoint ground)
{
    const QImage image = w->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return {image.pixelColor(ground).lightness(), darkest};
}

// Returns a null string for fields, combos and timers; declared rows for those keep a null text
// and are skipped.
QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QPushButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return QString();
}

} // namespace

// Each test gets a fresh m_unit from init, and cleanup hands it back.
class TestKitWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

    // Returns null when TestSupport::activate fails, so callers check the result before going on.
    frmCSU *openActive()
    {
        frmCSU *kit = Lumvane::frmCSU();
        return TestSupport::activate(kit) ? kit : nullptr;
    }

    // The reset lenses test leaves motor directions at "1", which is why that field is cleared
    // before ReadSlot is compared with DefaultKitFixture.
    static void expectDefaultKit(frmCSU *kit)
    {
        for (int s = 1; s <= 8; ++s) {
            Kit::LensSlot shown = kit->ReadSlot(s);
            shown.MotorDirection.clear(); // no part of the default kit
            QCOMPARE(shown, DefaultKitFixture::kit()[s - 1]);
            QCOMPARE(kit->txtSmoothing(s)->currentText(), QStringLiteral("5"));
        }
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Lenses reset to defaults"));
    }

    // Writes something other than the default into every slot.
    static void scribble(frmCSU *kit)
    {
        // Smoothing index 9 is the tenth and last entry, "10", while the default is "5".
        for (int s = 1; s <= 8; ++s) {
            kit->txtLensName(s)->setText("Lens X");
            kit->txtFocalLength(s)->setText("1");
            kit->txtMinFocus(s)->setText("2");
            kit->txtFStop(s)->setText("3");
            kit->txtSmoothing(s)->setCurrentIndex(9);
            kit->lblMinADFocus(s)->setText("1234");
            kit->lblMaxADFocus(s)->setText("54321");
            kit->txtMotorDirection(s)->setText("1");
        }
        kit->lblKitName()->setText("Loaded Kit: studio");
        kit->MessageCenter("busy");
    }

private slots:
    void init()
    {
        // A null unit fails the test here, before any window is made.
        m_unit = TestSupport::beginWindowTest();
        QVERIFY(m_unit);
    }

    void cleanup() { TestSupport::endWindowTest(m_unit); }

    // Each control must come back as the same object on a second call, and its name must occur
    // exactly once among the window's descendants.
    void everyControlFoundByNameAndKind()
    {
        frmCSU *kit = Lumvane::frmCSU();
        const QList<Expected> controls = allControls();
        std::map<QString, int> perKind;
        for (const Expected &c : controls) {
            QObject *found = c.accessor(kit);
            QVERIFY2(found, qPrintable(c.name));
            QCOMPARE(found->objectName(), c.name);
            QVERIFY2(found->inherits(c.kind), qPrintable(c.name));
            QCOMPARE(c.accessor(kit), found);
            QCOMPARE(kit->findChildren<QObject *>(c.name).size(), 1);
            ++perKind[QString::fromLatin1(c.kind)];
        }
        // 8 × 9 + 11 + 18 = 101.
        QCOMPARE(controls.size(), 101);
        // Labels: 3 per slot (24), Label1 to Label11 (35) and four singles (39); buttons: eight
        // Init plus four kit buttons (12).
        const std::map<QString, int> counts {{"QLabel", 39}, {"QLineEdit", 32}, {"QPushButton", 12}, {"QComboBox", 8},
            {"QTimer", 8}, {"QGroupBox", 1}, {"UnitSocket", 1}};
        QCOMPARE(perKind, counts);
        // No other timer or socket of its own.
        QCOMPARE(kit->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 8);
        QCOMPARE(kit->findChildren<UnitSocket *>().size(), 1);
        // The socket must target the address and port on which m_unit listens.
        QCOMPARE(kit->TCPSocket1()->Address(), m_unit->address().toString());
        QCOMPARE(kit->TCPSocket1()->Port(), m_unit->port());
    }

    void declaredPlacesAndTexts()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QWidget *content = kit->centralWidget();
        // Every rect below is checked against this 866 × 502 area.
        QCOMPARE(content->size(), QSize(866, 502));
        for (const DeclaredWidget &d : declaredWidgets()) {
            auto *w = kit->findChild<QWidget *>(d.name);
            QVERIFY2(w, qPrintable(d.name));
            QCOMPARE(w->parentWidget(), d.inGroup ? kit->gbLenses() : content);
            // Mapping to the content turns group-relative positions into the table's coordinates.
            QCOMPARE(QRect(w->mapTo(content, QPoint(0, 0)), w->size()), d.rect);
            if (!d.text.isNull())
                QCOMPARE(shownText(w), d.text);
            QCOMPARE(w->toolTip(), d.tooltip);
            if (auto *field = qobject_cast<QLineEdit *>(w)) {
                QCOMPARE(field->placeholderText(), d.hint);
                // QLineEdit's default maxLength is 32767, so this needs a limit set far higher.
                QVERIFY(field->maxLength() > 1000000);
            }
            QCOMPARE(!w->isHidden(), d.visible);
            if (auto *label = qobject_cast<QLabel *>(w)) {
                QVERIFY(!label->wordWrap());
                QVERIFY(!(label->textInteractionFlags() & Qt::TextSelectableByMouse));
                QVERIFY(!label->font().bold());
            }
            // With no default or auto-default button, Return cannot press one;
            // returnPushesNoButton depends on this.
            if (auto *button = qobject_cast<QPushButton *>(w))
                QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(d.name));
        }
        // The holders lie outside the visible area.
        for (int s = 1; s <= 8; ++s)
            QVERIFY(kit->lblMinADFocus(s)->visibleRegion().isEmpty());
    }

    // childAt returns the topmost child, so holders moved over row 3 must be stacked above the
    // group.
    void holdersShowAboveTheGroup()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QWidget *content = kit->centralWidget();
        // Where calibration puts them: over the row's min focus and smoothing.
        kit->lblMinADFocus(3)->move(498, 152);
        kit->lblMaxADFocus(3)->move(607, 152);
        // (500, 160) falls inside both row 3's min focus field (x 498 to 578) and the moved holder
        // (x 498 to 573, y 152 to 172).
        QCOMPARE(content->childAt(QPoint(500, 160)), kit->lblMinADFocus(3));
        QCOMPARE(content->childAt(QPoint(610, 160)), kit->lblMaxADFocus(3));
    }

    // Under a dark desktop theme the window still shows its declared colours:
    // black label text on a light ground, black text on white fields, and a
    // light window behind them; also when the theme changes while it is open.
    void declaredColoursUnderADarkTheme()
    {
        const QPalette previous = QApplication::palette();
        // The guard puts the application palette back even when a failed check returns early.
        const auto restore = qScopeGuard([&previous] { QApplication::setPalette(previous); });
        QApplication::setPalette(darkTheme());
        frmCSU *kit = Lumvane::frmCSU();
        // Enabled, so colours are checked as drawn in use, not greyed out.
        kit->gbLenses()->setEnabled(true); // as once the unit has answered
        // One letter gives the field dark glyph pixels for darkestGrey to find.
        kit->txtLensName(2)->setText("W");

        // The second pass runs after otherDark is applied at the end of the first.
        for (const char *theme : {"dark theme at opening", "theme changed while open"}) {
            for (QLabel *label : {kit->Label(9), kit->lblSmoothing(), kit->lblMessageCenter(), kit->lblMinADFocus(1)}) {
                const QString what = QString::fromLatin1(theme) + ": " + label->objectName();
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
                QVERIFY2(label->autoFillBackground(), qPrintable(what));
                QVERIFY2(label->palette().color(QPalette::Window).lightness() > 200, qPrintable(what));
            }
            for (QLineEdit *field : {kit->txtLensName(1), kit->txtFocalLength(8), kit->txtMinFocus(4)}) {
                QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::white));
                QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
            }
            // The group's caption and the buttons are drawn on the light window.
            QVERIFY(kit->gbLenses()->palette().color(QPalette::WindowText).lightness() < 80);
            QVERIFY(kit->btnClose()->palette().color(QPalette::ButtonText).lightness() < 80);

            // (790, 10) is near the right end of the 801 × 20 label, past where the opening
            // message "Lenses reset to defaults" reaches.
            const Drawn status = drawn(kit->lblMessageCenter(), QPoint(790, 10));
            QVERIFY2(status.groundLightness > 200 && status.darkestGrey < 60, theme);
            // (200, 11) is inside the 210 × 22 field, right of the single "W".
            const Drawn field = drawn(kit->txtLensName(2), QPoint(200, 11));
            QVERIFY2(field.groundLightness == 255 && field.darkestGrey < 60, theme);
            // An empty corner of the window, right of the group.
            QVERIFY2(drawn(kit->centralWidget(), QPoint(850, 10)).groundLightness > 200, theme);

            QPalette otherDark = darkTheme();
            // A dark blue window colour, so the second pass proves the window keeps its own light
            // colours after a theme change.
            otherDark.setColor(QPalette::Window, QColor(0x10, 0x10, 0x40));
            QApplication::setPalette(otherDark);
        }
    }

    void tooltipsOfTheGroupStayWithTheGroup()
    {
        frmCSU *kit = openActive();
        QVERIFY(kit);
        // Sending a QHelpEvent directly asks for a tooltip without moving the mouse.
        auto askTip = [](QWidget *w, QPoint at) {
            QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
            QApplication::sendEvent(w, &help);
        };
        // Group point (400, 360) is content (420, 380): below the last row and left of btnRead1
        // (content x from 488), so only the group itself is under it.
        askTip(kit->gbLenses(), QPoint(400, 380 - 20));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Enter lens name 16 characters max"));
        // Label1 has no tooltip of its own and must not show the group's.
        askTip(kit->Label(1), QPoint(5, 5));
        QTRY_VERIFY(!QToolTip::isVisible());
        askTip(kit->txtFocalLength(2), QPoint(5, 5));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Enter Lens Focal Length"));
        askTip(kit->btnInit(2), QPoint(5, 5));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void tabOrderRunsRowByRowThenTheKitButtons()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QStringList expected;
        for (int s = 1; s <= 8; ++s)
            expected << n("txtLensName", s) << n("txtFocalLength", s) << n("txtFStop", s) << n("txtMinFocus", s)
                     << n("txtSmoothing", s) << n("btnInit", s);
        expected << "btnRead1"
                 << "btnLoadKit"
                 << "btnSaveToLocal"
                 << "btnClose";
        QStringList chain;
        QWidget *w = kit->txtLensName(1);
        do {
            // Keeps only named widgets of this window that take Tab focus, leaving out unnamed
            // helpers and other windows.
            if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() && w->window() == kit)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != kit->txtLensName(1) && chain.size() <= expected.size());
        // Compares only the leading part; anything after btnClose is not checked.
        QCOMPARE(chain.mid(0, expected.size()), expected);
    }

    void openingLeavesOnlyTheConnectTimerRunning()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QVERIFY(kit->timerTCPConnect()->isActive());
        QCOMPARE(kit->timerTCPConnect()->interval(), 1000);
        const QList<QTimer *> waiting = waitingTimers(kit);
        // Matches waitingTimers: DB, send lenses, toggle diag, version, min AD focus, max AD
        // focus, init lens.
        const int periods[7] = {1000, 500, 100, 1000, 10, 10, 10};
        QList<QSignalSpy *> ticks;
        for (int i = 0; i < waiting.size(); ++i) {
            QVERIFY2(!waiting[i]->isActive(), qPrintable(waiting[i]->objectName()));
            QCOMPARE(waiting[i]->interval(), periods[i]);
            QVERIFY(!waiting[i]->isSingleShot());
            ticks << new QSignalSpy(waiting[i], &QTimer::timeout);
        }
        QVERIFY(!kit->timerTCPConnect()->isSingleShot());
        QSignalSpy connectTick(kit->timerTCPConnect(), &QTimer::timeout);
        // With a 1000 ms interval, one connect tick should arrive well within 3 s; meanwhile none
        // of the seven others may fire.
        QVERIFY(connectTick.wait(3000));
        for (QSignalSpy *spy : ticks)
            QCOMPARE(spy->count(), 0);
        qDeleteAll(ticks);
        QVERIFY(!kit->TCPSocket1()->IsConnected());
    }

    void openingShowsTheDefaultKitCentred()
    {
        frmCSU *kit = Lumvane::frmCSU();
        QCOMPARE(kit->windowTitle(), QStringLiteral("Untitled"));
        expectDefaultKit(kit);
        for (int s = 1; s <= 8; ++s) {
            QCOMPARE(kit->txtSmoothing(s)->count(), 10);
            for (int row = 0; row < 10; ++row)
                QCOMPARE(kit->txtSmoothing(s)->itemText(row), QString::number(row + 1));
            QCOMPARE(kit->txtMotorDirection(s)->text(), QStringLiteral("0"));
        }
        QCOMPARE(kit->lblKitName()->text(), QString());
        QCOMPARE(kit->ADFocusValue, QString());
        QCOMPARE(kit->ActiveLens, 0);
        QVERIFY(!kit->READINGLENSES);
        QVERIFY(kit->LocalKit.isEmpty());

        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        // centredTopLeft works on the available screen size, which leaves out panels and docks.
        QCOMPARE(kit->geometry().topLeft(), centredTopLeft(available, kit->size()));
        // Fixed size, close button only.
        QCOMPARE(kit->minimumSize(), kit->maximumSize());
        const Qt::WindowFlags flags = kit->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!kit->isHidden());
    }

    void askingAgainReturnsTheWindowAsLeft()
    {
        frmCSU *kit = Lumvane::frmCSU();
        scribble(kit);
        kit->setWindowTitle("Telvaris 1.2");
        kit->move(kit->pos() + QPoint(13, 7));
        const QPoint where = kit->pos();
        // Asking again returns the same object with its text, title, position and running connect
        // timer untouched.
        QCOMPARE(Lumvane::frmCSU(), kit);
        QCOMPARE(kit->pos(), where);
        QCOMPARE(kit->windowTitle(), QStringLiteral("Telvaris 1.2"));
        QCOMPARE(kit->txtLensName(4)->text(), QStringLiteral("Lens X"));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("busy"));
        QVERIFY(kit->timerTCPConnect()->isActive());
        int kits = 0;
        // Counts top-level frmCSU widgets to show that asking again made no second window.
        for (QWidget *w : QApplication::topLevelWidgets())
            kits += qobject_cast<frmCSU *>(w) ? 1 : 0;
        QCOMPARE(kits, 1);
    }

    void closingDropsTheLinkAndReopeningStartsAfresh()
    {
        QPointer<frmCSU> kit = Lumvane::frmCSU();
        QSignalSpy accepted(m_unit.get(), &FakeUnit::connectionAccepted);
        // The link is opened by hand and confirmed from both ends before closing.
        kit->TCPSocket1()->Connect();
        QVERIFY(accepted.wait(3000));
        QTRY_VERIFY(kit->TCPSocket1()->IsConnected());
        scribble(kit);
        // Global link and lens state is set to show that closing the window leaves it alone.
        AppGlobal::CONNECTED = true;
        AppGlobal::LensID = 5;
        AppGlobal::LensRecords = {"r"};

        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);
        QVERIFY(kit->close()); // never refused, nothing asked
        // The socket is already down right after close() returns, before m_unit sees
        // connectionClosed.
        QVERIFY(!kit->TCPSocket1()->IsConnected());
        // Until it is deleted, nothing of the closed window runs.
        QVERIFY(!kit->timerTCPConnect()->isActive());
        QVERIFY(closed.wait(3000));
        // The window is deleted later, so QPointer turns null only after events run.
        QTRY_VERIFY(kit.isNull());
        QCOMPARE(AppGlobal::CONNECTED, true);
        QCOMPARE(AppGlobal::LensID, 5);
        QCOMPARE(AppGlobal::LensRecords, QList<QByteArray> {"r"});

        // A new window shows defaults again, with the group disabled until the unit answers.
        frmCSU *again = Lumvane::frmCSU();
        QCOMPARE(again->windowTitle(), QStringLiteral("Untitled"));
        expectDefaultKit(again);
        QCOMPARE(again->lblKitName()->text(), QString());
        QCOMPARE(again->txtMotorDirection(1)->text(), QStringLiteral("0"));
        QVERIFY(again->timerTCPConnect()->isActive());
        QVERIFY(!again->gbLenses()->isEnabled());
    }

    void closeButtonAndEscapeClose()
    {
        for (bool escape : {false, true}) {
            QPointer<frmCSU> kit = openActive();
            QVERIFY(kit);
            if (escape) {
                // Enabling the group lets the name field take focus and receive the key.
                kit->gbLenses()->setEnabled(true); // as after the version reply
                kit->txtLensName(2)->setFocus();
                QTest::keyClick(kit->txtLensName(2), Qt::Key_Escape);
            } else {
                QTest::mouseClick(kit->btnClose(), Qt::LeftButton);
            }
            // Right after the click or key the window must be deleted or marked closed; deletion
            // itself may come later.
            QVERIFY2(kit.isNull() || Lumvane::isClosed(kit), escape ? "Escape" : "btnClose");
            QTRY_VERIFY(kit.isNull());
        }
    }

    void returnPushesNoButton()
    {
        frmCSU *kit = openActive();
        QVERIFY(kit);
        kit->gbLenses()->setEnabled(true);
        QSignalSpy init(kit->btnInit(1), &QPushButton::clicked);
        QSignalSpy read(kit->btnRead1(), &QPushButton::clicked);
        QSignalSpy closeClicks(kit->btnClose(), &QPushButton::clicked);
        kit->btnInit(1)->setFocus();
        QTest::keyClick(kit->btnInit(1), Qt::Key_Return);
        kit->txtLensName(1)->setFocus();
        QTest::keyClick(kit->txtLensName(1), Qt::Key_Return);
        // Return in a focused button or field presses none of the three buttons.
        QCOMPARE(init.count() + read.count() + closeClicks.count(), 0);
        QVERIFY(!Lumvane::isClosed(kit));
    }

    void nothingInTheGroupTakesInputBeforeTheUnitAnswers()
    {
        frmCSU *kit = openActive();
        QVERIFY(kit);
        QWidget *group = kit->gbLenses();
        QVERIFY(!group->isEnabled());
        const QList<QWidget *> inGroup = group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // 65 direct children: 8 rows of 7 (56), five column headers (61), lblKitName and the three
        // kit buttons (65).
        QCOMPARE(inGroup.size(), 62 - 1 + 4); // the rows and headers, lblKitName and the kit buttons
        for (QWidget *w : inGroup)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

        QTest::keyClicks(kit->txtLensName(1), "typed");
        // Typed text is ignored, so the default lens name stays.
        QCOMPARE(kit->txtLensName(1)->text(), DefaultKitFixture::kit()[0].LensName);
        QSignalSpy initClicks(kit->btnInit(1), &QPushButton::clicked);
        QSignalSpy readClicks(kit->btnRead1(), &QPushButton::clicked);
        QTest::mouseClick(kit->btnInit(1), Qt::LeftButton);
        QTest::mouseClick(kit->btnRead1(), Qt::LeftButton);
        QCOMPARE(initClicks.count() + readClicks.count(), 0);
        kit->txtSmoothing(1)->setFocus();
        QTest::keyClick(kit->txtSmoothing(1), Qt::Key_Down);
        // Index 4 is the default "5"; Down has no effect on the disabled combo.
        QCOMPARE(kit->txtSmoothing(1)->currentIndex(), 4);

        // The window's own controls are not in the group.
        QVERIFY(kit->btnClose()->isEnabled());
        QVERIFY(kit->lblMessageCenter()->isEnabled());
        // Held in a QPointer because the click deletes the window later.
        QPointer<frmCSU> closing = kit;
        QTest::mouseClick(kit->btnClose(), Qt::LeftButton);
        QTRY_VERIFY(closing.isNull());
    }

    void resetLensesBeforeTheUnitAnswers()
    {
        frmCSU *kit = openActive();
        QVERIFY(kit);
        QVERIFY(!kit->gbLenses()->isEnabled());
        scribble(kit);
        kit->ActiveLens = 3;
        kit->READINGLENSES = true;
        kit->LocalKit = {"line"};
        kit->btnInit(2)->setText("SET MIN");
        // The menu reset restores lens values and smoothing only; the checks below show kit name,
        // motor directions, ActiveLens, READINGLENSES, LocalKit and Init captions stay as they
        // were.
        QVERIFY(MainMenuBar::instance()->choose("ResetLenses"));
        expectDefaultKit(kit);
        for (int s = 1; s <= 8; ++s)
            QCOMPARE(kit->txtMotorDirection(s)->text(), QStringLiteral("1"));
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: studio"));
        QCOMPARE(kit->ActiveLens, 3);
        QVERIFY(kit->READINGLENSES);
        QCOMPARE(kit->LocalKit, QStringList {"line"});
        QCOMPARE(kit->btnInit(2)->text(), QStringLiteral("SET MIN"));
        // Still 10 entries, so reset selects a smoothing value rather than refilling the combos.
        QCOMPARE(kit->txtSmoothing(1)->count(), 10); // rows are not added again
        QVERIFY(!kit->gbLenses()->isEnabled());
    }

    void menuItemsInFrontOfTheKitWindow()
    {
        struct Shown {
            QString className;
            QWidget *parent;
            QPointer<QDialog> window;
        };
        QList<Shown> shown;
        Dialogs::Hooks hooks;
        // Records each modal dialog's class, parent and pointer, closes it and returns 0 in place
        // of running it.
        hooks.modal = [&shown](QDialog *dialog) {
            shown.append({dialog->metaObject()->className(), dialog->parentWidget(), dialog});
            dialog->close();
            return 0;
        };
        // The hooks stay installed for the rest of this test only.
        const Dialogs::ScopedHooks answers(hooks);

        frmCSU *kit = openActive();
        QVERIFY(kit);
        MainMenuBar *bar = MainMenuBar::instance();
        QVERIFY(bar->choose("menuAboutApp"));
        QVERIFY(bar->choose("menuLensMotorSetup"));
        QVERIFY(bar->choose("menuAppHelp"));
        QVERIFY(bar->choose("menuAboutApp")); // a closed help window opens again
        QCOMPARE(shown.size(), 4);
        // The fourth About window is a new object; the first was closed.
        QVERIFY(shown[3].window != shown[0].window); // a new one, not the closed one
        const QStringList classes {"frmAboutApp", "frmLensMotorSetupHelp", "frmHelp", "frmAboutApp"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(shown[i].className, classes[i]);
            // None of the dialogs may be parented to the kit window.
            QVERIFY(shown[i].parent != kit);
        }

        // Sending is handled even while nothing can be sent.
        QVERIFY(bar->choose("SendAllLenses"));
        QCOMPARE(m_unit->allReceived(), QByteArray());
        // The download is the home window's alone.
        QVERIFY(!bar->choose("MenuItemDownload"));
        // The status line still holds the opening message, so none of the menu items wrote to it.
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Lenses reset to defaults"));
    }

    void labelsShowTheirTextAsItIs()
    {
        // A kit file's name may look like markup; it is shown as typed.
        frmCSU *kit = Lumvane::frmCSU();
        QLabel *name = kit->lblKitName();
        name->setText("Loaded Kit: x");
        const QSize plain = name->sizeHint();
        name->setText("Loaded Kit: <h1>x</h1>");
        // A wider hint with the same height means the tags are drawn as plain characters; rich
        // text would draw a taller heading.
        QVERIFY(name->sizeHint().width() > plain.width());
        QCOMPARE(name->sizeHint().height(), plain.height());
    }

    void messageCenterReplacesTheStatusLine()
    {
        frmCSU *kit = Lumvane::frmCSU();
        kit->MessageCenter("Reading lenses complete!");
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Reading lenses complete!"));
        // A null message clears the line instead of keeping the old text.
        kit->MessageCenter(QString());
        QCOMPARE(kit->lblMessageCenter()->text(), QString());
        const QString wide(300, QLatin1Char('W'));
        kit->MessageCenter(wide);
        QCOMPARE(kit->lblMessageCenter()->text(), wide);
        // 300 characters leave the label at 20 pixels high: it neither wraps nor grows.
        QCOMPARE(kit->lblMessageCenter()->height(), 20);
    }
};

LUMVANE_TEST_MAIN(TestKitWindow)
#include "tst_kit_window.moc"
