#include "TestSupport.h"

#include "AppGlobal.h"
#include "DeclaredControls.h"
#include "FakeUnit.h"
#include "KitFile.h"
#include "LensKit.h"
#include "ListBox.h"
#include "UnitBehaviour.h"
#include "frmAboutApp.h"
#include "frmCSU.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

enum Window { ConnectionHelp, About, MotorHelp, Home, LensKit };
const char *const WindowNames[] = {"connection help", "about", "motor set-up help", "home", "lens kit"};

// What is done in the window before its texts are looked at, besides opening
// it (and going through the topics, or starting a calibration).
enum class Use {
    Open,
    LoadLongKitName, // a kit file whose name is far longer than the kit name label
    // Slot 2 calibrated in full (looked at while the kit goes out), then INIT
    // and SET MIN again with 31500 captured.
    CalibrateTwice,
    Downloaded, // the lens database downloaded to a path of 80 characters
};

const QStringList PollAndCopies {"timerInitLens", "timerGetMinADFocus", "timerGetMaxADFocus"};

// Where each kind of control must hold its text whole, measured here apart
// from the code that fits them: a label's box, a button's contents, a field's
// or popup's text line (height only); the group caption and the list rows are
// looked at as drawn.
QRect buttonContents(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

int textLineHeight(const QWidget *control)
{
    if (const auto *field = qobject_cast<const QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).height();
    }
    const auto *popup = qobject_cast<const QComboBox *>(control);
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.frame = true;
    return popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup).height();
}

// How a plain label of the same size, font, palette, alignment and background
// as `label` draws `text`.
QImage drawnByAPlainLabel(const QLabel *label, const QString &text)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label->font());
    // Every colour as the label has it, also those it takes from around it.
    QPalette palette = label->palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    plain.setPalette(palette);
    plain.setForegroundRole(label->foregroundRole());
    plain.setBackgroundRole(label->backgroundRole());
    plain.setAutoFillBackground(label->autoFillBackground());
    plain.setAlignment(label->alignment());
    plain.setContentsMargins(label->contentsMargins());
    plain.setEnabled(label->isEnabled());
    plain.resize(label->size());
    plain.setText(text);
    return plain.grab().toImage();
}

// Where two drawings of one size differ, whatever the formats they are kept
// in: the smallest rectangle holding every pixel that differs, empty when none
// does.
QRect differences(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.rect() | b.rect();
    QRect where;
    const QImage one = a.convertToFormat(QImage::Format_ARGB32);
    const QImage two = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < one.height(); ++y) {
        const auto *first = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *second = reinterpret_cast<const QRgb *>(two.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            if (first[x] != second[x])
                where |= QRect(x, y, 1, 1);
    }
    return where;
}

// Whether a list draws any row elided: the list scrolled so that each row is
// whole in view in turn, the viewport as drawn against the viewport drawn
// with no elision at all. The rows in view where they differ.
QStringList elidedRows(ListBox *list)
{
    QStringList elided;
    const int scrolled = list->verticalScrollBar()->value();
    const Qt::TextElideMode mode = list->textElideMode();
    // Whole from top to bottom: a long row is wider than the view.
    const auto inView = [list](int row) {
        const QRect at = list->visualItemRect(list->item(row));
        return at.top() >= 0 && at.bottom() < list->viewport()->height();
    };
    list->scrollToTop();
    for (int row = 0; row < list->count(); ++row) {
        if (row > 0 && inView(row))
            continue; // seen whole in the last drawing
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
        const QImage drawn = list->viewport()->grab().toImage();
        list->setTextElideMode(Qt::ElideNone);
        const QImage whole = list->viewport()->grab().toImage();
        list->setTextElideMode(mode);
        if (drawn != whole)
            for (int shown = row; shown < list->count() && inView(shown); ++shown)
                elided << list->CellTextAt(shown);
    }
    list->verticalScrollBar()->setValue(scrolled);
    return elided;
}

// The size a label's text needs in its box, laid out as the label lays it.
QSize needed(const QLabel *label, const QString &shown)
{
    QString text = shown;
    if (text.endsWith(u'\n'))
        text.chop(1);
    QLabel probe;
    probe.setTextFormat(Qt::PlainText);
    probe.setFont(label->font());
    probe.setWordWrap(label->wordWrap());
    probe.setText(text);
    const int width = label->contentsRect().width();
    return label->wordWrap() ? QSize(width, probe.heightForWidth(width)) : probe.sizeHint();
}

} // namespace

Q_DECLARE_METATYPE(Use)

// The texts of the help, about, home and lens kit windows at the platform's
// default font, also at defaults larger than the one the boxes were laid out
// for: every text lies whole in its control's space, its font stepping down
// no further than a readable size, and a one-line text that is still too long
// is drawn elided; what the window sets on a font (bold) stays.
class TestWindowTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    std::unique_ptr<UnitBehaviour> m_behaviour;

    // The unit now reports `reading`; true once the label shows it.
    bool copied(QLabel *label, const QByteArray &reading)
    {
        m_behaviour->setAdReadingText(reading);
        return QTest::qWaitFor([label, reading] { return label->text() == QLatin1String(reading); }, 5000);
    }

    // The unit stops answering the AD polls, and the kit has read every
    // answer sent before: the kit takes only the first frame of a read, so an
    // answer read together with a lens record's acknowledgement would hide
    // the acknowledgement and hold the send up.
    bool pollsAnsweredNoMore()
    {
        m_behaviour->setSilentKinds("S");
        const auto polls = [this] { return m_unit->allFrames().count(QByteArray("S1")); };
        const qsizetype before = polls();
        // Two polls later the kit has had its turn to read whatever came.
        return QTest::qWaitFor([&] { return polls() >= before + 2; }, 5000);
    }

    // A declared label in `content`, whose font is the platform's at
    // `pixels` pixels.
    static QLabel *labelAtLargeFont(QWidget &content, int pixels, const Declared::Control &row)
    {
        QFont large = content.font();
        large.setPixelSize(pixels);
        content.setFont(large);
        auto *label = static_cast<QLabel *>(Declared::create(&content, row));
        content.resize(row.width + 80, row.height + 20);
        return label;
    }

    // What is wrong with the texts the window shows now, as it is drawn.
    static QStringList notWhole(QWidget *window, const QString &when, int defaultPixels, bool atDefault)
    {
        window->grab(); // drawn, and so fitted, as a person would see it
        QStringList wrong;
        const auto checkFont = [&](const QString &where, const QFont &font) {
            const int pixels = QFontInfo(font).pixelSize();
            if (pixels < std::min(Declared::SmallestFittedPixels, defaultPixels)
                || (atDefault && pixels != defaultPixels))
                wrong << QStringLiteral("%1: %2 px of %3").arg(where).arg(pixels).arg(defaultPixels);
        };
        const auto shown = [](const QWidget *control) { return !control->visibleRegion().isEmpty(); };

        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->objectName().isEmpty() || label->text().isEmpty() || !shown(label))
                continue;
            const QString where = when + QStringLiteral(", ") + label->objectName();
            checkFont(where, label->font());
            const QString drawn = Declared::drawnText(label);
            const QSize need = needed(label, drawn);
            const QSize box = label->contentsRect().size();
            if (need.width() > box.width() || need.height() > box.height())
                wrong << QStringLiteral("%1: needs %2x%3 of %4x%5")
                             .arg(where)
                             .arg(need.width())
                             .arg(need.height())
                             .arg(box.width())
                             .arg(box.height());
            // Elided only at the smallest size, and only one-line texts.
            if (drawn != label->text()
                && (!drawn.contains(QChar(0x2026)) || label->wordWrap()
                    || QFontInfo(label->font()).pixelSize() > std::min(Declared::SmallestFittedPixels, defaultPixels)))
                wrong << QStringLiteral("%1: drawn as \"%2\"").arg(where, drawn);
        }
        for (const QPushButton *button : window->findChildren<QPushButton *>()) {
            if (!shown(button))
                continue;
            const QString where = when + QStringLiteral(", ") + button->objectName();
            checkFont(where, button->font());
            const QSize caption = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
            const QRect space = buttonContents(button);
            if (caption.width() > space.width() || caption.height() > space.height())
                wrong << QStringLiteral("%1: \"%2\" needs %3x%4 of %5x%6")
                             .arg(where, button->text())
                             .arg(caption.width())
                             .arg(caption.height())
                             .arg(space.width())
                             .arg(space.height());
        }
        QList<QWidget *> lines;
        for (QLineEdit *field : window->findChildren<QLineEdit *>())
            lines << field;
        for (QComboBox *popup : window->findChildren<QComboBox *>())
            lines << popup;
        for (const QWidget *line : lines) {
            if (!shown(line))
                continue;
            const QString where = when + QStringLiteral(", ") + line->objectName();
            checkFont(where, line->font());
            const int height = QFontMetrics(line->font()).height();
            if (height > textLineHeight(line))
                wrong << QStringLiteral("%1: a line of %2 px in %3").arg(where).arg(height).arg(textLineHeight(line));
        }
        for (ListBox *list : window->findChildren<ListBox *>()) {
            if (!shown(list))
                continue;
            const QString where = when + QStringLiteral(", ") + list->objectName();
            checkFont(where, list->font());
            const QStringList elided = elidedRows(list);
            if (!elided.isEmpty())
                wrong << QStringLiteral("%1: rows drawn elided: %2").arg(where, elided.join(QStringLiteral(", ")));
        }
        if (auto *kit = qobject_cast<frmCSU *>(window)) {
            auto *group = qobject_cast<CaptionGroupBox *>(kit->gbLenses());
            const QString where = when + QStringLiteral(", the group caption");
            // As drawn: the group alone, once with another caption colour.
            // Only the caption may differ, and all of it lies above the kit
            // name.
            const auto drawnGroup = [group] {
                QImage image(group->size(), QImage::Format_ARGB32);
                group->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
                return image;
            };
            const QPalette palette = group->palette();
            const QImage before = drawnGroup();
            QPalette recoloured = palette;
            recoloured.setColor(QPalette::WindowText, QColor(255, 0, 255));
            group->setPalette(recoloured);
            const QRect caption = differences(before, drawnGroup());
            group->setPalette(palette);
            if (caption.isEmpty() || caption.bottom() >= kit->lblKitName()->y())
                wrong << QStringLiteral("%1: drawn in rows %2 to %3, above %4")
                             .arg(where)
                             .arg(caption.top())
                             .arg(caption.bottom())
                             .arg(kit->lblKitName()->y());
            checkFont(where, group->captionFont());
        }
        return wrong;
    }

private slots:
    void init() { QVERIFY(TestSupport::beginUnitTest(m_unit, m_behaviour)); }
    void cleanup() { TestSupport::endUnitTest(m_unit, m_behaviour); }

    void textsAtThePlatformFont_data()
    {
        QTest::addColumn<int>("points"); // 0: the platform's default
        QTest::addColumn<int>("window");
        QTest::addColumn<Use>("use");
        const auto size = [](int points) {
            return points ? QStringLiteral("%1 pt").arg(points).toLatin1() : QByteArray("default");
        };
        for (int points : {0, 10, 11, 13, 20})
            for (int window = ConnectionHelp; window <= LensKit; ++window)
                QTest::addRow("%s, %s", size(points).constData(), WindowNames[window]) << points << window << Use::Open;
        // At 16 pt the topic list no longer told its two calibration topics
        // apart.
        QTest::newRow("16 pt, motor set-up help") << 16 << int(MotorHelp) << Use::Open;
        QTest::newRow("default, lens kit, a long kit name loaded") << 0 << int(LensKit) << Use::LoadLongKitName;
        // At 16 pt this machine's font no longer fits the AD labels' boxes;
        // at 20 pt it cut a captured value's fifth digit away whole.
        for (int points : {13, 16, 20})
            QTest::addRow("%d pt, lens kit, slot 2 calibrated again", points)
                << points << int(LensKit) << Use::CalibrateTwice;
        for (int points : {0, 13, 16, 20})
            QTest::addRow("%s, home, the lens database downloaded", size(points).constData())
                << points << int(Home) << Use::Downloaded;
    }
    void textsAtThePlatformFont()
    {
        QFETCH(int, points);
        QFETCH(int, window);
        QFETCH(Use, use);
        const QFont platform = QApplication::font();
        const auto restore = qScopeGuard([platform] { QApplication::setFont(platform); });
        QFont font = platform;
        if (points)
            font.setPointSize(points);
        QApplication::setFont(font);

        const std::function<QWidget *()> build[] = {
            [] { return Lumvane::frmHelp(); },
            [] { return Lumvane::frmAboutApp(); },
            [] { return Lumvane::frmLensMotorSetupHelp(); },
            [] { return Lumvane::frmMain(); },
            [] { return Lumvane::frmCSU(); },
        };
        QWidget *shown = build[window]();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const int defaultPixels = QFontInfo(shown->font()).pixelSize();

        QStringList wrong;
        const auto check = [&](const QString &when) { wrong << notWhole(shown, when, defaultPixels, points == 0); };
        check(QStringLiteral("opened"));

        if (auto *motor = qobject_cast<frmLensMotorSetupHelp *>(shown)) {
            // Every topic; the second clip last, so that the playing clip is
            // stopped once (a stop takes the player about a second here).
            for (int row : {0, 2, 3, 4, 5, 6, 7, 8, 1}) {
                motor->Listbox1()->setCurrentRow(row);
                check(QStringLiteral("topic %1").arg(row + 1));
            }
        }
        if (auto *home = qobject_cast<frmMain *>(shown); home && use == Use::Downloaded) {
            QString path = QStringLiteral("/home/alexandra.smith/Downloads/TelvarisLensDataBase");
            path.insert(path.indexOf(QStringLiteral("/Downloads")), QString(80 - path.size(), u'x'));
            QCOMPARE(path.size(), 80);
            home->FileDownloader_FileReceived(QUrl(), 200, path);
            home->timerTCPConnect()->stop(); // its next tick would say "Connecting..."
            const QString message
                = QStringLiteral("Latest Database Download is done. The file is located here: ") + path;
            QCOMPARE(home->lblMessageCenter()->text(), message);
            check(QStringLiteral("downloaded"));
            // Drawn elided in the middle: the start of the message and the
            // file's name stay.
            QLabel *line = home->lblMessageCenter();
            const QString elided
                = QFontMetrics(line->font()).elidedText(message, Qt::ElideMiddle, line->contentsRect().width());
            QVERIFY2(elided.startsWith(QStringLiteral("Latest Database Download is done."))
                    && elided.contains(QChar(0x2026)) && elided.endsWith(QStringLiteral("/TelvarisLensDataBase")),
                qPrintable(elided));
            QVERIFY(differences(line->grab().toImage(), drawnByAPlainLabel(line, elided)).isEmpty());
        }
        if (auto *kit = qobject_cast<frmCSU *>(shown)) {
            TestSupport::runTimersFaster(kit, 20, PollAndCopies);
            QVERIFY(TestSupport::settleKitLink(kit, *m_unit, *m_behaviour));
            QLabel *minLabel = kit->lblMinADFocus(2);
            QLabel *maxLabel = kit->lblMaxADFocus(2);
            const auto bothBold = [&](const QString &when) {
                kit->grab(); // as drawn
                if (!minLabel->font().bold() || !maxLabel->font().bold())
                    wrong << when + QStringLiteral(": slot 2's AD labels are not both bold");
            };
            switch (use) {
            case Use::Open:
                kit->btnInit(1)->click(); // the headings read "SET MIN FOCUS" and "SET MAX FOCUS"
                QCOMPARE(kit->lblMinFocus()->text(), QStringLiteral("SET MIN FOCUS"));
                check(QStringLiteral("calibrating"));
                break;
            case Use::LoadLongKitName: {
                QTemporaryDir dir;
                QVERIFY(dir.isValid());
                const QString path = dir.filePath("Cooke S4 Primes Feature 2027 Second Unit Rental House.qvd");
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(Kit::File::content(Kit::defaultKit()));
                file.close();
                TestSupport::DialogRecorder answers;
                answers.queueOpenFileName(path);
                kit->btnLoadKit()->click();
                const QString name
                    = QStringLiteral("Loaded Kit: Cooke S4 Primes Feature 2027 Second Unit Rental House");
                QCOMPARE(kit->lblKitName()->text(), name);
                check(QStringLiteral("loaded"));
                QLabel *label = kit->lblKitName();
                const QString elided
                    = QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->contentsRect().width());
                QVERIFY2(elided.endsWith(QChar(0x2026)) && name.startsWith(elided.chopped(1)), qPrintable(elided));
                QVERIFY(differences(label->grab().toImage(), drawnByAPlainLabel(label, elided)).isEmpty());
                break;
            }
            case Use::CalibrateTwice: {
                QPushButton *init = kit->btnInit(2);
                init->click(); // INIT
                QVERIFY(copied(minLabel, "01200"));
                init->click(); // SET MIN
                QVERIFY(copied(maxLabel, "60100"));
                QVERIFY(pollsAnsweredNoMore());
                init->click(); // SET MAX: both captured, the kit goes out
                QCOMPARE(init->text(), QStringLiteral("Sending..."));
                check(QStringLiteral("sending"));
                QTRY_COMPARE_WITH_TIMEOUT(init->text(), QStringLiteral("INIT"), 8000);
                m_behaviour->setSilentKinds("");
                bothBold(QStringLiteral("calibrated"));
                // Again: each new reading copied over a captured value.
                init->click();
                QVERIFY(copied(minLabel, "01300"));
                bothBold(QStringLiteral("INIT again"));
                QVERIFY(copied(minLabel, "31500"));
                bothBold(QStringLiteral("INIT again, another reading"));
                init->click(); // SET MIN: 31500 captured, the maximum live
                QVERIFY(copied(maxLabel, "31499"));
                bothBold(QStringLiteral("SET MIN again"));
                QCOMPARE(minLabel->text(), QStringLiteral("31500"));
                check(QStringLiteral("calibrated again"));
                break;
            }
            case Use::Downloaded:
                break;
            }
        }
        for (const QString &line : std::as_const(wrong))
            qInfo().noquote() << line;
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A list's rows are fitted to the width a row has whenever that or the
    // platform's font changes while it is shown, not only when it opens; at
    // the default size nothing changes, and at the smallest size a row still
    // too long is elided as the list elides it.
    void aListFollowsItsSpaceAndFont()
    {
        QWidget content;
        const int natural = QFontInfo(content.font()).pixelSize();
        auto *list = static_cast<ListBox *>(Declared::create(&content,
            {Declared::Kind::ListBox, "Listbox1", nullptr, 11, 9, 229, 77,
                "LENS INIT - SET MIN\nLENS INIT - SET MAX\nLASER ALIGNMENT\nTELVARIS OFFSET\nREAD LENSES\nLOAD "
                "KIT\nSAVE KIT\nUTILITIES MENU\nTROUBLESHOOTING"}));
        content.resize(300, 120);
        const auto atPixels = [&content](int pixels) {
            QFont font = content.font();
            font.setPixelSize(pixels);
            content.setFont(font);
        };
        const auto pixels = [list] { return QFontInfo(list->font()).pixelSize(); };

        atPixels(27);
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));
        QCOMPARE(elidedRows(list), QStringList());
        const int at27 = pixels();
        QVERIFY2(at27 < 27 && at27 > Declared::SmallestFittedPixels, qPrintable(QString::number(at27)));

        atPixels(21); // the platform's font changes while the list is shown
        QCOMPARE(elidedRows(list), QStringList());
        QVERIFY2(pixels() <= 21 && pixels() >= at27, qPrintable(QString::number(pixels())));

        list->resize(190, 77); // narrower
        QCOMPARE(elidedRows(list), QStringList());
        QVERIFY2(pixels() < at27, qPrintable(QString::number(pixels())));

        list->resize(229, 77);
        atPixels(natural); // the size the rows were laid out for: the list's own
        QCOMPARE(pixels(), natural);
        QCOMPARE(elidedRows(list), QStringList());

        list->resize(90, 77); // too narrow for any readable size
        QCOMPARE(pixels(), std::min(natural, Declared::SmallestFittedPixels));
        QVERIFY(elidedRows(list).contains(QStringLiteral("LENS INIT - SET MIN")));
    }

    // A fitted label keeps what the window sets on its font through every
    // fitting after it; a size the window sets itself ends the fitting.
    void aFittedLabelKeepsWhatTheWindowSets()
    {
        QWidget content;
        QLabel *label = labelAtLargeFont(
            content, 30, {Declared::Kind::Label, "lblHeading", nullptr, 0, 0, 120, 20, "SET MIN FOCUS"});
        const auto pixels = [label] {
            label->grab(); // fitted as it is drawn
            return QFontInfo(label->font()).pixelSize();
        };
        const int fitted = pixels();
        QVERIFY2(fitted < 30 && fitted >= Declared::SmallestFittedPixels, qPrintable(QString::number(fitted)));

        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setText(QStringLiteral("Min Focus"));
        const int shorter = pixels();
        QVERIFY(label->font().bold());
        QVERIFY2(shorter > fitted, qPrintable(QString::number(shorter)));
        label->setText(QStringLiteral("SET MAX FOCUS, A LONGER HEADING"));
        QCOMPARE(pixels(), Declared::SmallestFittedPixels); // no smaller, though it does not fit
        QVERIFY(label->font().bold());

        QFont own = label->font();
        own.setPixelSize(25);
        label->setFont(own);
        label->setText(QStringLiteral("SET MIN FOCUS"));
        QCOMPARE(pixels(), 25);
        QVERIFY(label->font().bold());
    }

    // An AD label gets a new reading every 10 ms while a slot is calibrated:
    // a reading that fits at the size in use changes no font, and whatever
    // the new text needs, the label is drawn once for it, bold kept.
    void aNewReadingIsDrawnOnce_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("smaller"); // the reading takes a smaller size
        QTest::newRow("fits at the size in use") << QStringLiteral("31499") << false;
        QTest::newRow("needs a smaller size") << QStringLiteral("3150031500") << true;
    }
    void aNewReadingIsDrawnOnce()
    {
        QFETCH(QString, reading);
        QFETCH(bool, smaller);
        QWidget content;
        QLabel *label
            = labelAtLargeFont(content, 27, {Declared::Kind::Label, "lblMinADFocus2", nullptr, 0, 0, 75, 20, "31500"});
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));
        const auto pixels = [label] { return QFontInfo(label->font()).pixelSize(); };
        QTRY_VERIFY(pixels() < 27);
        const int before = pixels();

        struct Counter : QObject {
            int paints = 0;
            int fontChanges = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                fontChanges += event->type() == QEvent::FontChange;
                return false;
            }
        } counter;
        label->installEventFilter(&counter);
        label->setText(reading);
        QTRY_COMPARE(counter.paints, 1);
        // Whatever a second drawing would take has had its turn.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(counter.fontChanges > 0, smaller);
        QCOMPARE(pixels() < before, smaller);
        QVERIFY(label->font().bold());
    }
};

LUMVANE_TEST_MAIN(TestWindowTexts)
#include "tst_window_texts.moc"
