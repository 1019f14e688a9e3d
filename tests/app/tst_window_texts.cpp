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
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

enum Window { ConnectionHelp, About, MotorHelp, Home, LensKit };
const char *const WindowNames[] = {"connection help", "about", "motor set-up help", "home", "lens kit"};

// What is done in the window before its labels are looked at, besides
// opening it (and going through the topics, or starting a calibration).
enum class Use {
    Open,
    LoadLongKitName, // a kit file whose name is far longer than the kit name label
    CalibrateTwice, // slot 2 calibrated in full, then INIT and SET MIN again
};

// Labels that show what the program writes into them while it runs.
bool showsValues(const QLabel *label)
{
    static const QRegularExpression names(
        QStringLiteral("^(lblMessageCenter|lblKitName|lbl(Min|Max)ADFocus[1-8]|txtMotorDirection[1-8])$"));
    return names.match(label->objectName()).hasMatch();
}

const QStringList PollAndCopies {"timerInitLens", "timerGetMinADFocus", "timerGetMaxADFocus"};

} // namespace

Q_DECLARE_METATYPE(Use)

// The texts of the help, about, home and lens kit windows at the platform's
// default font, also at a default larger than the one the boxes were laid
// out for. Declared texts show whole (stepping down no further than a
// readable size); what the program writes while it runs keeps the default
// size and whatever the window sets on its font.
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

private slots:
    void init() { QVERIFY(TestSupport::beginUnitTest(m_unit, m_behaviour)); }
    void cleanup() { TestSupport::endUnitTest(m_unit, m_behaviour); }

    void textsAtThePlatformFont_data()
    {
        QTest::addColumn<int>("points"); // 0: the platform's default
        QTest::addColumn<int>("window");
        QTest::addColumn<Use>("use");
        for (int points : {0, 10, 11, 13})
            for (int window = ConnectionHelp; window <= LensKit; ++window)
                QTest::addRow(
                    "%s, %s", points ? qPrintable(QStringLiteral("%1 pt").arg(points)) : "default", WindowNames[window])
                    << points << window << Use::Open;
        QTest::newRow("default, lens kit, a long kit name loaded") << 0 << int(LensKit) << Use::LoadLongKitName;
        // At 16 pt this machine's font no longer fits the AD labels' boxes.
        for (int points : {13, 16})
            QTest::addRow("%d pt, lens kit, slot 2 calibrated again", points)
                << points << int(LensKit) << Use::CalibrateTwice;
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
        auto checkLabels = [&](const QString &when) {
            shown->grab(); // drawn as a person would see it
            const auto labels = shown->findChildren<QLabel *>();
            for (const QLabel *label : labels) {
                if (label->objectName().isEmpty() || label->text().isEmpty())
                    continue;
                const int pixels = QFontInfo(label->font()).pixelSize();
                const QString where = when + QStringLiteral(", ") + label->objectName();
                if (showsValues(label)) {
                    // One line at the default size, clipped where too long.
                    if (pixels != defaultPixels || label->wordWrap())
                        wrong << QStringLiteral("%1: %2 px of %3").arg(where).arg(pixels).arg(defaultPixels);
                    continue;
                }
                QString text = label->text();
                if (text.endsWith(u'\n'))
                    text.chop(1);
                QLabel probe;
                probe.setTextFormat(Qt::PlainText);
                probe.setFont(label->font());
                probe.setWordWrap(label->wordWrap());
                probe.setText(text);
                const QSize box = label->contentsRect().size();
                const QSize needed
                    = label->wordWrap() ? QSize(box.width(), probe.heightForWidth(box.width())) : probe.sizeHint();
                if (needed.width() > box.width() || needed.height() > box.height())
                    wrong << QStringLiteral("%1: needs %2x%3 of %4x%5")
                                 .arg(where)
                                 .arg(needed.width())
                                 .arg(needed.height())
                                 .arg(box.width())
                                 .arg(box.height());
                // Stepped down, but readable; at this machine's default not
                // at all.
                if (pixels < std::min(Declared::SmallestFittedPixels, defaultPixels)
                    || (!points && pixels != defaultPixels))
                    wrong << QStringLiteral("%1: %2 px").arg(where).arg(pixels);
            }
        };
        checkLabels(QStringLiteral("opened"));

        if (auto *motor = qobject_cast<frmLensMotorSetupHelp *>(shown)) {
            for (int row = 0; row < 9; ++row) {
                motor->Listbox1()->setCurrentRow(row);
                checkLabels(QStringLiteral("topic %1").arg(row + 1));
            }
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
                checkLabels(QStringLiteral("calibrating"));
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
                QCOMPARE(kit->lblKitName()->text(),
                    QStringLiteral("Loaded Kit: Cooke S4 Primes Feature 2027 Second Unit Rental House"));
                checkLabels(QStringLiteral("loaded"));
                break;
            }
            case Use::CalibrateTwice: {
                QPushButton *init = kit->btnInit(2);
                init->click(); // INIT
                QVERIFY(copied(minLabel, "01200"));
                init->click(); // SET MIN
                QVERIFY(copied(maxLabel, "60100"));
                init->click(); // SET MAX: both captured, the kit goes out
                QTRY_COMPARE_WITH_TIMEOUT(init->text(), QStringLiteral("INIT"), 8000);
                bothBold(QStringLiteral("calibrated"));
                // Again: each new reading copied over a captured value.
                init->click();
                QVERIFY(copied(minLabel, "01300"));
                bothBold(QStringLiteral("INIT again"));
                QVERIFY(copied(minLabel, "01350"));
                bothBold(QStringLiteral("INIT again, another reading"));
                init->click();
                QVERIFY(copied(maxLabel, "60200"));
                bothBold(QStringLiteral("SET MIN again"));
                checkLabels(QStringLiteral("calibrated again"));
                break;
            }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A fitted label keeps what the window sets on its font through every
    // fitting after it; a size the window sets itself ends the fitting.
    void aFittedLabelKeepsWhatTheWindowSets()
    {
        QWidget content;
        QFont large = content.font();
        large.setPixelSize(30);
        content.setFont(large);
        const Declared::Control row {Declared::Kind::Label, "lblHeading", nullptr, 0, 0, 120, 20, "SET MIN FOCUS"};
        auto *label = static_cast<QLabel *>(Declared::create(&content, row));
        content.resize(200, 40);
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
};

LUMVANE_TEST_MAIN(TestWindowTexts)
#include "tst_window_texts.moc"
