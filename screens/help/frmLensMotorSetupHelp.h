#pragma once

#include "HelpWindow.h"

class Canvas;
class ListBox;
class Movie;
class MoviePlayer;
class QFrame;
class QLabel;

// The lens motor set-up help: a list of help topics; beside the chosen
// topic's text on a black panel it loops a set-up clip, shows the calibrate
// picture, or neither. Everything it shows lives in its controls.
class frmLensMotorSetupHelp : public HelpWindow
{
    Q_OBJECT

public:
    frmLensMotorSetupHelp();

    QFrame *Rectangle1() const { return ui.Rectangle1; }
    MoviePlayer *MoviePlayer1() const { return ui.MoviePlayer1; }
    QLabel *txtHelpText() const { return ui.txtHelpText; }
    Canvas *imgCalibrate() const { return ui.imgCalibrate; }
    ListBox *Listbox1() const { return ui.Listbox1; }
    QLabel *lblTopic() const { return ui.lblTopic; }

    // Events.
    void MoviePlayer1_Stop(MoviePlayer *player);
    void Listbox1_DoubleClick(ListBox *list);
    bool Listbox1_MouseDown(ListBox *list, int x, int y);
    // Shows the topic of the selected row; a selection that names no topic
    // (no row selected) changes nothing.
    void Listbox1_Change(ListBox *list);
    void Event_Open();

    // Puts the movie (nothing too) into the player, shows the player and
    // starts it.
    void PlayVID(Movie *movie);

    // The topic list's rows as Listbox1 declares them, one per line,
    // separated by the platform's line end.
    static const char *TopicRows();

private:
    void controlsCreated() override;
    // Places the calibrate picture's left edge, in window coordinates.
    void setCalibrateLeft(int left);
    // Stops and hides the player when it is shown; a hidden one is left alone.
    void putPlayerAway();

    struct Ui {
        QFrame *Rectangle1;
        MoviePlayer *MoviePlayer1;
        QLabel *txtHelpText;
        Canvas *imgCalibrate;
        ListBox *Listbox1;
        QLabel *lblTopic;
    } ui {};
};

namespace Lumvane {
::frmLensMotorSetupHelp *frmLensMotorSetupHelp();
} // namespace Lumvane
