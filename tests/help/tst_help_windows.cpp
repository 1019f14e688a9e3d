#include "TestSupport.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "DeclaredControls.h"
#include "Dialogs.h"
#include "FakeUnit.h"
#include "HelpWindow.h"
#include "LineEnd.h"
#include "ListBox.h"
#include "MainMenuBar.h"
#include "MediaLoader.h"
#include "MediaOf.h"
#include "Movie.h"
#include "MoviePlayer.h"
#include "Resources.h"
#include "Version.h"
#include "frmAboutApp.h"
#include "frmCSU.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

const QString Shipped = QStringLiteral(LUMVANE_SOURCE_DIR "/resources");

const QStringList TopicRows {"LENS INIT - SET MIN", "LENS INIT - SET MAX", "LASER ALIGNMENT", "TELVARIS OFFSET",
    "READ LENSES", "LOAD KIT", "SAVE KIT", "UTILITIES MENU", "TROUBLESHOOTING"};

// Where a control stands in its window's coordinates.
QRect placeInWindow(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint()), control->size());
}

// The help text's lines as the label shows them.
QStringList shownLines(const QLabel *label)
{
    return label->text().split(u'\n');
}

// Chooses a row of the topic list as a click would; -1 removes the selection.
void choose(frmLensMotorSetupHelp *help, int row)
{
    if (row < 0)
        help->Listbox1()->clearSelection();
    else
        help->Listbox1()->setCurrentRow(row);
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestHelpWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

    // Points the clip and picture lookup at `dir` holding the shipped files
    // named in `copies`.
    static bool useFolderWith(const QTemporaryDir &dir, const QStringList &copies)
    {
        for (const QString &name : copies)
            if (!QFile::copy(Shipped + u'/' + name, dir.filePath(name)))
                return false;
        Resources::setFolderForTests(dir.path());
        Resources::resetForTests();
        return true;
    }

    // The motor set-up help as the user sees it: built, and shown so that
    // its controls are laid out.
    static frmLensMotorSetupHelp *openMotorHelp()
    {
        frmLensMotorSetupHelp *help = Lumvane::frmLensMotorSetupHelp();
        help->show();
        return QTest::qWaitForWindowExposed(help) ? help : nullptr;
    }

private slots:
    void init()
    {
        m_unit = TestSupport::beginWindowTest();
        QVERIFY(m_unit);
    }

    void cleanup()
    {
        TestSupport::endWindowTest(m_unit);
        Resources::setFolderForTests(Shipped);
        Resources::resetForTests();
    }

    // Each window, shown modally for real (the motor set-up help within the
    // home window, as the home window shows it): asking while one is open
    // gives that one; closed and asked for again, a new one comes up as
    // declared, whatever became of the first.
    void oneWindowEachFreshAfterClosing_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("connection help") << 0;
        QTest::newRow("about") << 1;
        QTest::newRow("motor set-up help") << 2;
    }
    void oneWindowEachFreshAfterClosing()
    {
        QFETCH(int, which);
        const std::function<bool()> menuHandler[] = {
            &HelpMenu::menuAppHelp_Action,
            &HelpMenu::menuAboutApp_Action,
            // As the home window shows it: within itself.
            [] { return Lumvane::frmMain()->menuLensMotorSetup_Action(); },
        };
        const std::function<HelpWindow *()> askForIt[] = {
            [] { return Lumvane::frmHelp(); },
            [] { return Lumvane::frmAboutApp(); },
            [] { return Lumvane::frmLensMotorSetupHelp(); },
        };
        // Spoils what the window shows, so that a reused window would show.
        const std::function<void(HelpWindow *)> spoil[] = {
            [](HelpWindow *w) { static_cast<frmHelp *>(w)->TextArea1()->setText("spoilt"); },
            [](HelpWindow *w) { static_cast<frmAboutApp *>(w)->lblAbout2()->setText("spoilt"); },
            [](HelpWindow *w) { choose(static_cast<frmLensMotorSetupHelp *>(w), 2); },
        };
        const std::function<void(HelpWindow *)> expectDeclared[] = {
            [](HelpWindow *w) {
                QCOMPARE(static_cast<frmHelp *>(w)->TextArea1()->text(),
                    LineEnd::forDisplay(QString::fromUtf8(frmHelp::ConnectionText())));
            },
            [](HelpWindow *w) {
                QCOMPARE(static_cast<frmAboutApp *>(w)->lblAbout2()->text(),
                    LineEnd::forDisplay(QString::fromUtf8(frmAboutApp::VersionText())));
            },
            [](HelpWindow *w) {
                auto *motor = static_cast<frmLensMotorSetupHelp *>(w);
                QCOMPARE(motor->Listbox1()->ListIndex(), -1);
                QCOMPARE(motor->lblTopic()->text(), QStringLiteral("Select a help topic"));
                QVERIFY(motor->imgCalibrate()->isHidden());
                QVERIFY(!motor->MoviePlayer1()->isHidden());
            },
        };

        TestSupport::DialogRecorder dialogs;
        dialogs.runModalsForReal(true);
        QList<QPointer<HelpWindow>> seen;
        for (int opening = 0; opening < 2; ++opening) {
            bool checked = false;
            const TestSupport::ModalGuard guard(10000);
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(QApplication::activeModalWidget());
                auto *open = qobject_cast<HelpWindow *>(QApplication::activeModalWidget());
                QVERIFY(open);
                QCOMPARE(askForIt[which](), open);
                if (which == 2) {
                    QCOMPARE(open->parentWidget(), Lumvane::frmMain());
                    QCOMPARE(open->windowModality(), Qt::WindowModal);
                }
                expectDeclared[which](open);
                spoil[which](open);
                seen.append(open);
                checked = true;
                open->close();
            });
            QVERIFY(menuHandler[which]());
            QVERIFY(checked);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(seen.size(), 2);
        QVERIFY(!seen[0]); // the first one is gone
    }

    // The home window shows the motor set-up help within itself, the lens kit
    // window plainly modal; the other two are modal to the whole program.
    void shownModallyFromBothWindows_data()
    {
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("home window") << true;
        QTest::newRow("lens kit window") << false;
    }
    void shownModallyFromBothWindows()
    {
        QFETCH(bool, fromHome);
        struct Shown {
            QString className;
            QWidget *parent;
            Qt::WindowModality modality;
            const QWindow *transientFor;
        };
        QList<Shown> shown;
        Dialogs::Hooks hooks;
        hooks.modal = [&shown](QDialog *dialog) {
            const QWindow *handle = dialog->windowHandle();
            shown.append({dialog->metaObject()->className(), dialog->parentWidget(), dialog->windowModality(),
                handle ? handle->transientParent() : nullptr});
            dialog->close();
            return 0;
        };
        const Dialogs::ScopedHooks answers(hooks);

        QWidget *front = fromHome ? static_cast<QWidget *>(Lumvane::frmMain()) : Lumvane::frmCSU();
        QVERIFY(TestSupport::activate(front));
        for (const char *item : {"menuLensMotorSetup", "menuAppHelp", "menuAboutApp"})
            QVERIFY(MainMenuBar::instance()->choose(item));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].className, QStringLiteral("frmLensMotorSetupHelp"));
        QCOMPARE(shown[0].parent, fromHome ? front : nullptr);
        QCOMPARE(shown[0].modality, fromHome ? Qt::WindowModal : Qt::ApplicationModal);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(shown[i].parent, nullptr);
            QCOMPARE(shown[i].modality, Qt::ApplicationModal);
        }
        // Each belongs to the window it was opened from, parent or not, so
        // that the window manager keeps it in front of that window.
        for (const Shown &s : shown)
            QCOMPARE(s.transientFor, front->windowHandle());
    }

    // With the home window's motor set-up help open, the lens kit window
    // stays usable; its Help > Motor Setup brings the open help to the front
    // and returns at once, without a second modal loop.
    void secondMotorSetupBringsTheOpenOneForward()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QDialog::exec")));
        frmMain *home = Lumvane::frmMain();
        frmCSU *kit = Lumvane::frmCSU();
        QVERIFY(TestSupport::activate(home));
        TestSupport::DialogRecorder dialogs;
        dialogs.runModalsForReal(true);
        const TestSupport::ModalGuard guard(10000);
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *help = qobject_cast<frmLensMotorSetupHelp *>(QApplication::activeModalWidget());
            QVERIFY(help);
            QVERIFY(TestSupport::activate(kit));
            QVERIFY(MainMenuBar::instance()->choose(QStringLiteral("menuLensMotorSetup")));
            QVERIFY(help->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(help));
            QCOMPARE(Lumvane::frmLensMotorSetupHelp(), help);
            QCOMPARE(help->parentWidget(), home);
            QCOMPARE(help->windowModality(), Qt::WindowModal);
            checked = true;
            help->close();
        });
        QVERIFY(home->menuLensMotorSetup_Action());
        QVERIFY(checked);
    }

    void connectionHelp()
    {
        frmHelp *help = Lumvane::frmHelp();
        QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
        QCOMPARE(help->minimumSize(), QSize(600, 200));
        QCOMPARE(help->maximumSize(), QSize(600, 200));
        QVERIFY(!(help->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        const QString eol = LineEnd::EndOfLine();
        const QString declared = QString::fromUtf8(frmHelp::ConnectionText());
        QCOMPARE(declared.count(eol), 5);
        QVERIFY(declared.endsWith(eol));
        QCOMPARE(LineEnd::lines(declared),
            (QStringList {"Connect computer to Telvaris WiFi Portal", "", "Method: WiFi", "SSID: Telvr_###### ",
                "Password: 39029039"}));
        // Shown with its lines broken, the trailing space kept.
        QCOMPARE(help->TextArea1()->text(),
            QStringLiteral(
                "Connect computer to Telvaris WiFi Portal\n\nMethod: WiFi\nSSID: Telvr_###### \nPassword: 39029039\n"));
        QVERIFY(help->TextArea1()->wordWrap());
        QCOMPARE(help->lblConnection()->text(), QStringLiteral("Connection Methods"));

        // The text area paints its own background; the heading and logo don't.
        QVERIFY(help->TextArea1()->autoFillBackground());
        QVERIFY(!help->lblConnection()->autoFillBackground());
        QCOMPARE(help->Canvas1()->backdrop().cacheKey(), Resources::homescreeniconvesklogosmall().cacheKey());
        QVERIFY(!help->Canvas1()->backdrop().isNull());
        QCOMPARE(help->TextArea1()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void about()
    {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(LumvaneVersion::Text));
        frmAboutApp *about = Lumvane::frmAboutApp();
        QCOMPARE(about->windowTitle(), QStringLiteral("About This App"));
        QCOMPARE(about->minimumSize(), QSize(600, 425));
        QCOMPARE(about->maximumSize(), QSize(600, 425));

        // The version text is its own, not the program's version number.
        const QString eol = LineEnd::EndOfLine();
        const QString version = QString::fromUtf8(frmAboutApp::VersionText());
        QCOMPARE(version.count(eol), 1);
        QVERIFY(!version.endsWith(eol));
        QCOMPARE(shownLines(about->lblAbout2()),
            (QStringList {"Vesk Telvaris Lens Utility v 0.4 Beta", "Last update January 2020"}));

        // The notice: one paragraph of two sentences naming the product and
        // the maker, wrapped by the label.
        const QString notice = about->lblAbout1()->text();
        QCOMPARE(notice, QString::fromUtf8(frmAboutApp::Notice()));
        QCOMPARE(notice.size(), 172);
        QVERIFY(!notice.contains(u'\r') && !notice.contains(u'\n'));
        QCOMPARE(notice.count(QStringLiteral(". ")), 1);
        QVERIFY(notice.endsWith(u'.'));
        QVERIFY(notice.contains(QStringLiteral("Telvaris")) && notice.contains(QStringLiteral("Korrund")));
        QVERIFY(about->lblAbout1()->wordWrap());

        for (QLabel *label : {about->lblAbout1(), about->lblAbout2()}) {
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(!label->autoFillBackground());
        }
        QVERIFY(!about->Canvas1()->backdrop().isNull());
        QCOMPARE(about->Canvas1()->backdrop().cacheKey(), Resources::mlogostroke().cacheKey());
        // Top to bottom: version text, logo, notice.
        QVERIFY(about->lblAbout2()->geometry().bottom() < about->Canvas1()->geometry().top());
        QVERIFY(about->Canvas1()->geometry().bottom() < about->lblAbout1()->geometry().top());
    }

    // Without their pictures and clips the windows still open with all else.
    void withoutPicturesAndClips()
    {
        QTemporaryDir empty;
        QVERIFY(useFolderWith(empty, {}));
        TestSupport::DialogRecorder dialogs; // nothing is reported

        frmHelp *help = Lumvane::frmHelp();
        QVERIFY(help->Canvas1()->backdrop().isNull());
        QCOMPARE(help->lblConnection()->text(), QStringLiteral("Connection Methods"));
        QVERIFY(!help->TextArea1()->text().isEmpty());

        frmAboutApp *about = Lumvane::frmAboutApp();
        QVERIFY(about->Canvas1()->backdrop().isNull());
        QVERIFY(!about->lblAbout1()->text().isEmpty());
        QVERIFY(!about->lblAbout2()->text().isEmpty());

        frmLensMotorSetupHelp *motor = Lumvane::frmLensMotorSetupHelp();
        QVERIFY(motor->imgCalibrate()->backdrop().isNull());
        QCOMPARE(motor->MoviePlayer1()->movie(), nullptr);
        QCOMPARE(motor->Listbox1()->count(), 9);
        QCOMPARE(motor->lblTopic()->text(), QStringLiteral("Select a help topic"));
    }

    void motorHelpAsOpened()
    {
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Lens Motor Setup"));
        QCOMPARE(help->size(), QSize(600, 328));
        QCOMPARE(help->minimumSize(), QSize(64, 64));
        QCOMPARE(help->maximumSize(), QSize(32000, 32000));
        QVERIFY(help->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(help->windowFlags() & Qt::WindowMaximizeButtonHint);

        // The rows are declared as one text, separated by the platform's line
        // end; each row holds one line of it.
        QCOMPARE(QString::fromUtf8(frmLensMotorSetupHelp::TopicRows()), TopicRows.join(LineEnd::EndOfLine()));
        ListBox *list = help->Listbox1();
        QCOMPARE(list->count(), 9);
        for (int row = 0; row < 9; ++row)
            QCOMPARE(list->CellTextAt(row), TopicRows[row]);
        QCOMPARE(list->ListIndex(), -1);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

        QCOMPARE(help->lblTopic()->text(), QStringLiteral("Select a help topic"));
        QVERIFY(help->txtHelpText()->text().isEmpty());
        QCOMPARE(help->txtHelpText()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(help->imgCalibrate()->isHidden());
        QVERIFY(!help->imgCalibrate()->backdrop().isNull());

        // Each control at its declared place in window coordinates, also the
        // three that lie on the black panel.
        QCOMPARE(placeInWindow(help->Rectangle1()), QRect(0, 112, 600, 216));
        QCOMPARE(placeInWindow(help->MoviePlayer1()), QRect(0, 112, 162, 196));
        QCOMPARE(placeInWindow(help->txtHelpText()), QRect(250, 132, 330, 176));
        QCOMPARE(placeInWindow(help->imgCalibrate()), QRect(175, 166, 78, 76));
        QCOMPARE(placeInWindow(list), QRect(11, 9, 229, 77));
        QCOMPARE(placeInWindow(help->lblTopic()), QRect(262, 38, 318, 20));
        QCOMPARE(help->Rectangle1()->palette().color(QPalette::Window), QColor(Qt::black));

        // The player holds the minimum set-up clip, looping once started, and
        // nothing starts it while the window opens.
        MoviePlayer *player = help->MoviePlayer1();
        QVERIFY(!player->isHidden());
        QVERIFY(player->movie());
        QCOMPARE(player->movie(), Resources::MINcropped());
        QVERIFY(player->repeats());
        QVERIFY(mediaOf(player));
        QTRY_COMPARE(mediaOf(player)->mediaStatus(), QMediaPlayer::LoadedMedia);
        QVERIFY(!player->isPlaying());
    }

    // The list opens with no row current, so nothing looks selected and the
    // first Down key selects row 1.
    void firstDownKeyChoosesTheFirstTopic()
    {
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        QVERIFY(TestSupport::activate(help));
        ListBox *list = help->Listbox1();
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), -1);
        QCOMPARE(list->ListIndex(), -1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->ListIndex(), 0);
        QCOMPARE(help->lblTopic()->text(), QStringLiteral("Set Minimum Distance"));
    }

    // What a choice of topic leaves on screen after the choices before it.
    void topicTransitions_data()
    {
        QTest::addColumn<QList<int>>("rows"); // list indexes in the order chosen; -1: no row
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("clip"); // the clip playing; empty: the player is hidden and stopped
        QTest::addColumn<int>("pictureLeft"); // -1: the picture is hidden (at 175)

        QTest::newRow("row 1") << QList<int> {0} << "Set Minimum Distance"
                               << "MIN" << -1;
        QTest::newRow("row 2 after row 1: the player stays, its clip changes")
            << QList<int> {0, 1} << "Set Maximum Distance"
            << "MAX" << -1;
        QTest::newRow("row 3 after a clip: the picture in the player's place")
            << QList<int> {1, 2} << "Laser Alignement"
            << "" << 42;
        QTest::newRow("row 4 after a clip") << QList<int> {0, 3} << "Set Offset Distance"
                                            << "" << 42;
        QTest::newRow("row 5 after row 3: the picture goes back") << QList<int> {2, 4} << "Read Lenses from Telvaris"
                                                                  << "" << -1;
        QTest::newRow("row 1 after row 5: the player comes back") << QList<int> {4, 0} << "Set Minimum Distance"
                                                                  << "MIN" << -1;
        QTest::newRow("no row while a clip plays: nothing changes") << QList<int> {1, -1} << "Set Maximum Distance"
                                                                    << "MAX" << -1;
        QTest::newRow("no row after a picture topic") << QList<int> {3, -1} << "Set Offset Distance"
                                                      << "" << 42;
        QTest::newRow("first choice a picture topic") << QList<int> {2} << "Laser Alignement"
                                                      << "" << 42;
        QTest::newRow("first choice a text topic") << QList<int> {8} << "Troubleshooting"
                                                   << "" << -1;
        QTest::newRow("text topic after text topic") << QList<int> {5, 6} << "Save a kit to a local database"
                                                     << "" << -1;
    }
    void topicTransitions()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, title);
        QFETCH(QString, clip);
        QFETCH(int, pictureLeft);
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        MoviePlayer *player = help->MoviePlayer1();
        for (int row : rows)
            choose(help, row);

        QCOMPARE(help->lblTopic()->text(), title);
        QVERIFY(!help->txtHelpText()->text().isEmpty());
        if (clip.isEmpty()) {
            QVERIFY(player->isHidden());
            QVERIFY(!player->isPlaying());
        } else {
            Movie *expected = clip == "MIN" ? Resources::MINcropped() : Resources::MAXcropped();
            QVERIFY(!player->isHidden());
            QCOMPARE(player->movie(), expected);
            QCOMPARE(mediaOf(player)->source(), expected->file());
            QVERIFY(player->isPlaying());
            QTRY_VERIFY(mediaOf(player)->position() > 0); // it really plays
        }
        QCOMPARE(help->imgCalibrate()->isHidden(), pictureLeft < 0);
        QCOMPARE(placeInWindow(help->imgCalibrate()).left(), pictureLeft < 0 ? 175 : pictureLeft);
        QCOMPARE(placeInWindow(help->imgCalibrate()).top(), 166);
    }

    // Every topic's title and text: the quoted lines exactly, the rest by
    // their number and without empty lines, except between the paragraphs
    // of the utilities topic.
    void topicTexts_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines"); // "*": a line in the program's own words

        QTest::newRow("1") << 0 << "Set Minimum Distance"
                           << QStringList {"*", "*", "Press the \"Set MIN\" button to store the value."};
        QTest::newRow("2") << 1 << "Set Maximum Distance"
                           << QStringList {"*", "Press the \"Set MAX\" button to store the value.",
                                  "Once the Max Value is set the initilization is complete and the lens can be "
                                  "stored."};
        QTest::newRow("3") << 2 << "Laser Alignement"
                           << QStringList {
                                  "*", "Place the cling rectical on your field monitor at the location of the laser."};
        QTest::newRow("4") << 3 << "Set Offset Distance"
                           << QStringList {"Depnding on Telvaris placement, the offset may need to be adjusted. ", "*"};
        QTest::newRow("5") << 4 << "Read Lenses from Telvaris" << QStringList {"*"};
        QTest::newRow("6") << 5 << "Load a saved kit from a local database"
                           << QStringList {"You can load a lens kit from local file on your computer. The file will "
                                           "be saved as a .qvd file."};
        QTest::newRow("7") << 6 << "Save a kit to a local database"
                           << QStringList {"You can save a lens kit to a local file on your computer. The file will "
                                           "be saved as a .qvd file."};
        QTest::newRow("8") << 7 << "Utilities Menu"
                           << QStringList {"*", "",
                                  "LENS DATABASE SCREEN/Reset Lenses - Loads a default set of lens data.", "", "*"};
        QTest::newRow("9") << 8 << "Troubleshooting" << QStringList {"*"};
    }
    void topicTexts()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        frmLensMotorSetupHelp *help = Lumvane::frmLensMotorSetupHelp();
        choose(help, row);
        QCOMPARE(help->lblTopic()->text(), title);
        const QStringList shown = shownLines(help->txtHelpText());
        QCOMPARE(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] == "*")
                QVERIFY2(shown[i].size() > 20, qPrintable(shown[i]));
            else
                QCOMPARE(shown[i], lines[i]);
        }
        if (row == 0)
            QVERIFY(shown[0].startsWith(QStringLiteral("Connect the system: ")));
        if (row == 7) {
            QVERIFY(shown[0].startsWith(QStringLiteral("MAIN SCREEN/Download Latest Lenses - ")));
            QVERIFY(shown[4].startsWith(QStringLiteral("LENS DATABASE SCREEN/Send Lenses - ")));
        }
        QVERIFY(!help->txtHelpText()->text().contains(u'\r'));
        QVERIFY(help->txtHelpText()->wordWrap());
    }

    // A clip that is missing or does not play: its topic still shows title
    // and text beside an empty player, nothing plays and nothing is
    // reported, on every later choice too; the file is not tried again.
    void unusableClips_data()
    {
        QTest::addColumn<bool>("present"); // a file that is no movie, or none at all
        QTest::newRow("missing") << false;
        QTest::newRow("not a movie") << true;
    }
    void unusableClips()
    {
        QFETCH(bool, present);
        QTemporaryDir dir;
        QVERIFY(useFolderWith(dir, {"calibrateiconsmall.png"}));
        if (present) {
            for (const char *name : {"MIN-cropped.mp4", "MAX-cropped.mp4"}) {
                QFile junk(dir.filePath(name));
                QVERIFY(junk.open(QIODevice::WriteOnly));
                junk.write("this is no movie\n");
            }
        }
        TestSupport::DialogRecorder dialogs;
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        MoviePlayer *player = help->MoviePlayer1();

        auto expectEmptyPlayer = [&](const char *title) {
            QCOMPARE(help->lblTopic()->text(), QLatin1String(title));
            QCOMPARE(shownLines(help->txtHelpText()).size(), 3);
            QVERIFY(help->imgCalibrate()->isHidden());
            QVERIFY(!player->isHidden());
            QTRY_VERIFY(!player->movie());
            QTRY_VERIFY(!player->isPlaying());
            QVERIFY(mediaOf(player)->source().isEmpty());
        };
        choose(help, 0);
        expectEmptyPlayer("Set Minimum Distance");
        choose(help, 1);
        expectEmptyPlayer("Set Maximum Distance");

        // Good clips in their place now change nothing for this run.
        for (const char *name : {"MIN-cropped.mp4", "MAX-cropped.mp4"}) {
            QFile::remove(dir.filePath(name));
            QVERIFY(QFile::copy(Shipped + u'/' + name, dir.filePath(name)));
        }
        choose(help, 2);
        QVERIFY(player->isHidden());
        choose(help, 0);
        expectEmptyPlayer("Set Minimum Distance");
        choose(help, 1);
        expectEmptyPlayer("Set Maximum Distance");

        // A window built later gets no clip either.
        TestSupport::closeAllWindows();
        QCOMPARE(Lumvane::frmLensMotorSetupHelp()->MoviePlayer1()->movie(), nullptr);
    }

    // Without the movie plugin (none, or a file of its name that is none) the
    // motor set-up help works as with unusable clips: an empty player that
    // plays nothing, shows nothing and reports nothing. The plugin is looked
    // for once per run.
    void withoutMoviePlugin_data()
    {
        QTest::addColumn<bool>("fileOfItsName");
        QTest::newRow("no plugin") << false;
        QTest::newRow("a file that is no plugin") << true;
    }
    void withoutMoviePlugin()
    {
        QFETCH(bool, fileOfItsName);
        QTemporaryDir dir;
        if (fileOfItsName) {
            QFile junk(dir.filePath(Media::pluginFileName()));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("this is no plugin\n");
        }
        const QString usual = Media::pluginFolders().value(0);
        const auto restore = qScopeGuard([usual] {
            Media::setPluginFolderForTests(usual);
            Media::resetForTests();
        });
        Media::setPluginFolderForTests(dir.path());
        Media::resetForTests();
        Resources::resetForTests();

        TestSupport::DialogRecorder dialogs;
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        MoviePlayer *player = help->MoviePlayer1();
        QCOMPARE(player->movie(), nullptr);
        QCOMPARE(mediaOf(player), nullptr);
        QVERIFY(!player->isHidden());

        for (int row : {0, 1, 2, 0}) {
            choose(help, row);
            QVERIFY(!help->txtHelpText()->text().isEmpty());
            QCOMPARE(player->isHidden(), row == 2);
            QCOMPARE(player->movie(), nullptr);
            QVERIFY(!player->isPlaying());
        }
        QCOMPARE(help->lblTopic()->text(), QStringLiteral("Set Minimum Distance"));
        player->setRepeat(false);
        player->stop();
        player->play();
        QVERIFY(!player->isPlaying());

        // The clips are there but cannot be played; a movie made without
        // the plugin has failed at once.
        QCOMPARE(Resources::MINcropped(), nullptr);
        QCOMPARE(Resources::MAXcropped(), nullptr);
        Movie movie(QUrl::fromLocalFile(Shipped + QStringLiteral("/MIN-cropped.mp4")));
        QVERIFY(movie.hasFailed());
        player->setMovie(&movie);
        QCOMPARE(player->movie(), nullptr);

        // The plugin back in its folder changes nothing for this run.
        Media::setPluginFolderForTests(usual);
        QCOMPARE(Media::factory(), nullptr);
        TestSupport::closeAllWindows();
        QCOMPARE(mediaOf(Lumvane::frmLensMotorSetupHelp()->MoviePlayer1()), nullptr);
    }

    // Only a change of selection starts a clip: the mouse-down and
    // double-click handlers never do, and the list handles clicks as usual.
    void mouseAndDoubleClickStartNothing()
    {
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        ListBox *list = help->Listbox1();
        MoviePlayer *player = help->MoviePlayer1();
        choose(help, 0);
        choose(help, 2);
        QVERIFY(player->isHidden());
        QCOMPARE(help->Listbox1_MouseDown(list, 5, 5), false);
        help->Listbox1_DoubleClick(list);
        QVERIFY(player->isHidden());
        QVERIFY(!player->isPlaying());

        // A click on row 2 selects it, and the change plays its clip.
        list->scrollToItem(list->item(1));
        const QPoint row2 = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(list->ListIndex(), 1);
        QVERIFY(!player->isHidden());
        QVERIFY(player->isPlaying());
        QCOMPARE(player->movie(), Resources::MAXcropped());

        // A double-click on the row chosen changes nothing.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(list->ListIndex(), 1);
        QCOMPARE(player->movie(), Resources::MAXcropped());
        QVERIFY(player->isPlaying());
    }

    void clipLoopsUntilATopicStopsIt()
    {
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        MoviePlayer *player = help->MoviePlayer1();
        QSignalSpy stops(player, &MoviePlayer::Stop);
        choose(help, 0);
        QMediaPlayer *media = mediaOf(player);
        QVERIFY(media);
        QTRY_VERIFY(media->duration() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(media->position() > media->duration() / 2, 5000);
        qint64 last = media->position();
        bool wrapped = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const qint64 now = media->position();
                wrapped = wrapped || now < last;
                last = now;
                return wrapped;
            }(),
            5000);
        QVERIFY(player->isPlaying());
        QCOMPARE(stops.count(), 0);

        choose(help, 7);
        QVERIFY(player->isHidden());
        QVERIFY(!player->isPlaying());
        QCOMPARE(stops.count(), 1);
    }

    // The black panel keeps its height and its distances to the left, right
    // and bottom edges; the list and the title keep theirs to the top and
    // left.
    void panelFollowsResizing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(900, 500);
        QTest::newRow("narrower and lower") << QSize(300, 250);
        QTest::newRow("smallest") << QSize(64, 64);
        QTest::newRow("back to declared") << QSize(600, 328);
    }
    void panelFollowsResizing()
    {
        QFETCH(QSize, size);
        frmLensMotorSetupHelp *help = openMotorHelp();
        QVERIFY(help);
        help->resize(900, 700);
        help->resize(size);
        QTRY_COMPARE(help->size(), size);
        QCOMPARE(placeInWindow(help->Rectangle1()), QRect(0, size.height() - 216, size.width(), 216));
        QCOMPARE(placeInWindow(help->MoviePlayer1()).topLeft(), QPoint(0, size.height() - 216));
        QCOMPARE(placeInWindow(help->Listbox1()), QRect(11, 9, 229, 77));
        QCOMPARE(placeInWindow(help->lblTopic()), QRect(262, 38, 318, 20));
    }

    void blackTextStaysReadableUnderADarkTheme()
    {
        QPalette dark(QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        const QPalette previous = QApplication::palette();
        const auto restore = qScopeGuard([&previous] { QApplication::setPalette(previous); });
        QApplication::setPalette(dark);

        frmHelp *help = Lumvane::frmHelp();
        frmAboutApp *about = Lumvane::frmAboutApp();
        frmLensMotorSetupHelp *motor = Lumvane::frmLensMotorSetupHelp();
        for (QLabel *label :
            {help->TextArea1(), help->lblConnection(), about->lblAbout1(), about->lblAbout2(), motor->lblTopic()}) {
            QWidget *window = label->window();
            window->show();
            const QImage drawn = window->grab().toImage();
            // What is drawn behind the text: a corner of the label's box.
            const QPoint behind = label->mapTo(window, label->rect().bottomRight() - QPoint(1, 1));
            QVERIFY2(drawn.pixelColor(behind).lightness() > 200, qPrintable(label->objectName()));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }

    // Declared texts show their lines broken whichever line end they were
    // declared with: a label would draw a lone CR as a space.
    void declaredLineEnds_data()
    {
        QTest::addColumn<QString>("eol");
        QTest::newRow("CR") << "\r";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("LF") << "\n";
    }
    void declaredLineEnds()
    {
        QFETCH(QString, eol);
        const QByteArray text = ("first" + eol + eol + "second" + eol).toUtf8();
        const QByteArray rows = ("A" + eol + "B" + eol + "C").toUtf8();
        QWidget content;
        const Declared::Control controls[] = {
            {.kind = Declared::Kind::Label,
                .name = "label",
                .parent = nullptr,
                .left = 0,
                .top = 0,
                .width = 100,
                .height = 60,
                .text = text.constData(),
                .multiline = true},
            {.kind = Declared::Kind::ListBox,
                .name = "list",
                .parent = nullptr,
                .left = 0,
                .top = 60,
                .width = 100,
                .height = 60,
                .text = rows.constData()},
        };
        Declared::createAll(&content, controls);
        QCOMPARE(Declared::require<QLabel>(&content, "label")->text(), QStringLiteral("first\n\nsecond\n"));
        auto *list = Declared::require<ListBox>(&content, "list");
        QCOMPARE(list->count(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->CellTextAt(row), QString(QChar(u'A' + row)));
    }
};

LUMVANE_TEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
