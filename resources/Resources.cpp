/*
 * Loads the shipped pictures and clips from folder() at first use and caches them in one
 * process-wide State that every accessor shares. Pictures are kept by name in a hash, where a null
 * entry means not loaded yet or failed, so a failed picture is tried again. Clips are kept by file
 * name with a loaded flag, so each file is opened at most once until resetForTests clears both
 * caches. Each clip's Movie is parented to the application object and watched through a QPointer.
 */
#include "Resources.h"

#include "Movie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QUrl>

#include <map>

namespace {

struct State {
    QString folderOverride;
    QHash<QString, QPixmap> pictures;
    struct Clip {
        bool loaded = false;
        // Belongs to the application object, so it ends with the application.
        QPointer<Movie> permaMovie;
    };
    std::map<QString, Clip> clips;
};

State &state()
{
    static State s;
    return s;
}

QPixmap picture(const QString &name)
{
    // operator[] inserts a null pixmap for a name seen first, so the load below fills the cached
    // slot itself and a failed load leaves it null.
    QPixmap &pic = state().pictures[name];
    if (!pic.isNull())
        return pic;
    // Pictures ship as PNG files named after the picture.
    pic = QPixmap(QDir(Resources::folder()).filePath(name + QStringLiteral(".png")));
    return pic;
}

Movie *clip(const QString &fileName)
{
    State::Clip &c = state().clips[fileName];
    if (!c.loaded) {
        // Marked before the attempt: a clip is tried once per run.
        c.loaded = true;
        const QFileInfo file(QDir(Resources::folder()).filePath(fileName));
        if (file.isFile() && file.isReadable())
            c.permaMovie = new Movie(QUrl::fromLocalFile(file.absoluteFilePath()), QCoreApplication::instance());
    }
    // The QPointer turns null once the movie has been deleted, as resetForTests does; a movie that
    // has failed is handed out as nothing.
    if (!c.permaMovie || c.permaMovie->hasFailed())
        return nullptr;
    return c.permaMovie;
}

} // namespace

namespace Resources {

QPixmap vesktelvarisheader()
{
    return picture(QStringLiteral("vesktelvarisheader"));
}
QPixmap mlogostroke()
{
    return picture(QStringLiteral("mlogostroke"));
}
QPixmap homekorrundlogo()
{
    return picture(QStringLiteral("homekorrundlogo"));
}
QPixmap calibrateiconsmall()
{
    return picture(QStringLiteral("calibrateiconsmall"));
}
QPixmap homescreeniconlenskitsmall()
{
    return picture(QStringLiteral("homescreeniconlenskitsmall"));
}
QPixmap homescreeniconmonitorsmall()
{
    return picture(QStringLiteral("homescreeniconmonitorsmall"));
}
QPixmap homescreeniconvesklogosmall()
{
    return picture(QStringLiteral("homescreeniconvesklogosmall"));
}

Movie *MINcropped()
{
    return clip(QStringLiteral("MIN-cropped.mp4"));
}
Movie *MAXcropped()
{
    return clip(QStringLiteral("MAX-cropped.mp4"));
}

QString folder()
{
    if (!state().folderOverride.isEmpty())
        return state().folderOverride;
    const QDir dir(QCoreApplication::applicationDirPath());
#if defined(Q_OS_MACOS)
    return dir.filePath(QStringLiteral("../Resources"));
#else
    const QString beside = dir.filePath(QStringLiteral("resources"));
#if defined(LUMVANE_INSTALLED_RESOURCES)
    // Installed on Linux the program is in bin/ and its files under share/.
    if (!QFileInfo(beside).isDir()) {
        // cleanPath removes the redundant separators and relative steps that joining the
        // configured path to the executable's folder leaves.
        const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral(LUMVANE_INSTALLED_RESOURCES)));
        if (QFileInfo(installed).isDir())
            return installed;
    }
#endif
    return beside;
#endif
}

void setFolderForTests(const QString &path)
{
    state().folderOverride = path;
}

void resetForTests()
{
    state().pictures.clear();
    // Deleting a null QPointer does nothing, which covers clips whose file was missing or whose
    // movie is already gone.
    for (auto &[name, c] : state().clips)
        delete c.permaMovie;
    state().clips.clear();
}

} // namespace Resources
