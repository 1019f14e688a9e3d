#pragma once

#include <QString>
#include <QStringList>

namespace Media {

class Factory;

// The movie code, from its plugin. The first use loads the plugin, which
// brings in the multimedia libraries; nothing before it does. Tried once per
// run: when the plugin cannot be found or loaded there is nothing, for the
// rest of the run, and nothing plays.
Factory *factory();

// Every media player that still exists stops, and the threads it played
// with are done (Factory::endPlayback). For the end of a run, after the event
// loop and before the application object goes: media threads still at work,
// or ending, while the process exits can bring it down. Nothing when the
// movie code was never loaded.
void endPlayback();

// The plugin's file name, the same in each folder.
QString pluginFileName();

// Where the plugin is looked for, in this order: beside the executable; on
// macOS the bundle's PlugIns folder; on Linux the installed tree's
// lib/lumvane folder.
QStringList pluginFolders();

// Tests: look in this folder only, and look again at the next use (a plugin
// once loaded stays in the process).
void setPluginFolderForTests(const QString &folder);
void resetForTests();

} // namespace Media
