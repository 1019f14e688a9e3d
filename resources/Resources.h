#pragma once

#include <QPixmap>
#include <QString>

class Movie;

// The pictures and movie clips that ship with the program. Each accessor
// loads its picture or clip at first use and hands the same object to every
// caller afterwards. A picture that failed to load is tried again at the next
// use; a clip is tried once per run.
namespace Resources {

QPixmap vesktelvarisheader();
QPixmap mlogostroke();
QPixmap homekorrundlogo();
QPixmap calibrateiconsmall();
QPixmap homescreeniconlenskitsmall();
QPixmap homescreeniconmonitorsmall();
QPixmap homescreeniconvesklogosmall();

// The clip, or nothing when it could not be opened. The first use opens the
// file; a clip whose file is missing, or that turns out not to play (also
// when the movie code cannot be loaded), gives nothing for the rest of the
// run. While it is still being opened the clip is handed out, and a player
// that holds it empties itself should it fail.
Movie *MINcropped();
Movie *MAXcropped();

// Where shipped files are looked for: the bundle's Resources folder on macOS,
// a "resources" folder beside the executable elsewhere; on Linux, when there
// is none, the installed tree's share/lumvane/resources.
QString folder();

// Tests: look in another folder, and start again as at program start.
void setFolderForTests(const QString &path);
void resetForTests();

} // namespace Resources
