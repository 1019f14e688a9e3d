/*
 * Finds and loads the movie plugin at most once per run and keeps the result in one shared state.
 * factory() tries each folder of pluginFolders() in turn and keeps the first factory that loads.
 * It also remembers a failure, so later calls return at once. endPlayback() reaches the plugin
 * only when that load succeeded, and the test hooks change where it looks and clear what was
 * remembered.
 */
#include "MediaLoader.h"

#include "MediaInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QtDebug>

namespace {

struct State {
    QString folderOverride;
    bool tried = false;
    Media::Factory *factory = nullptr;
};

State &state()
{
    static State s;
    return s;
}

Media::Factory *loadFrom(const QString &folder)
{
    const QString path = QDir(folder).filePath(Media::pluginFileName());
    // A folder without the file is skipped silently; only a file that is there but does not load
    // is reported.
    if (!QFileInfo(path).isFile())
        return nullptr;
    QPluginLoader loader(path);
    // Its players and video widgets may live to the end of the run: its code
    // stays loaded whatever becomes of the loader.
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    // The cast gives null both when the library cannot be loaded and when its root object does not
    // implement the Factory interface.
    auto *factory = qobject_cast<Media::Factory *>(loader.instance());
    if (!factory)
        qWarning().noquote() << "movie plugin" << path << "not loaded:" << loader.errorString();
    return factory;
}

} // namespace

namespace Media {

Factory *factory()
{
    State &s = state();
    if (s.tried)
        return s.factory;
    s.tried = true;
    const QStringList folders = pluginFolders();
    for (const QString &folder : folders) {
        s.factory = loadFrom(folder);
        if (s.factory)
            return s.factory;
    }
    qWarning().noquote() << "no usable movie plugin" << pluginFileName() << "in" << folders.join(QStringLiteral(", "))
                         << "- clips do not play";
    return nullptr;
}

void endPlayback()
{
    if (state().factory)
        state().factory->endPlayback();
}

QString pluginFileName()
{
    return QStringLiteral(LUMVANE_MEDIA_PLUGIN);
}

QStringList pluginFolders()
{
    if (!state().folderOverride.isEmpty())
        return {state().folderOverride};
    const QDir dir(QCoreApplication::applicationDirPath());
    QStringList folders {dir.path()};
#if defined(Q_OS_MACOS)
    folders << QDir::cleanPath(dir.filePath(QStringLiteral("../PlugIns")));
#endif
#if defined(LUMVANE_INSTALLED_PLUGINS)
    // Installed on Linux the program is in bin/ and its plugin under lib/.
    folders << QDir::cleanPath(dir.filePath(QStringLiteral(LUMVANE_INSTALLED_PLUGINS)));
#endif
    return folders;
}

void setPluginFolderForTests(const QString &folder)
{
    state().folderOverride = folder;
}

void resetForTests()
{
    state().tried = false;
    state().factory = nullptr;
}

} // namespace Media
