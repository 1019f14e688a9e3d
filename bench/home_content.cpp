// The fair yardstick for the start-up benchmark: a hand-written Qt Widgets program
// that shows what Lumvane's home window shows when it first appears, and nothing
// else: a main window whose content is 720 x 473 on black, centred on the screen,
// with a menu bar of the same three menus, the same four pictures read from the same
// PNG files (the lens kit and monitor pictures loaded but hidden, as before the unit
// answers) and a label with white text. No sockets, timers or declared tables.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

namespace {

QLabel *picture(QWidget *parent, const char *name, QRect where, bool visible)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(QDir(QStringLiteral(LUMVANE_RESOURCES_DIR)).filePath(QLatin1String(name) + ".png")));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(where);
    label->setVisible(visible);
    return label;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VESK Telvaris"));

    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, &app, &QApplication::quit);
    QMenu *utilities = bar->addMenu(QStringLiteral("&Utilities"));
    utilities->addAction(QStringLiteral("&Download Latest Lenses"));
    utilities->addAction(QStringLiteral("Reset Lenses"));
    utilities->addAction(QStringLiteral("Send Lenses"));
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About"));
    help->addAction(QStringLiteral("&App Help"));
    help->addAction(QStringLiteral("Motor Setup"));

    auto *content = new QWidget;
    content->setFixedSize(720, 473);
    content->setAutoFillBackground(true);
    QPalette black = content->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    content->setPalette(black);
    picture(content, "vesktelvarisheader", QRect(63, 20, 611, 206), true);
    picture(content, "homescreeniconlenskitsmall", QRect(63, 256, 286, 62), false);
    picture(content, "homescreeniconmonitorsmall", QRect(407, 256, 267, 62), false);
    picture(content, "homekorrundlogo", QRect(298, 330, 125, 100), true);
    auto *status = new QLabel(QStringLiteral("Connecting...0"), content);
    status->setAlignment(Qt::AlignCenter);
    status->setGeometry(20, 442, 680, 20);
    window.setCentralWidget(content);

    window.adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    window.show();
    return app.exec();
}
