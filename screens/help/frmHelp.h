#pragma once

#include "HelpWindow.h"

class Canvas;
class QLabel;

// The connection help: how to join the computer to the unit's own Wi-Fi
// network. Declared data only; nothing in it changes once it is built.
class frmHelp : public HelpWindow
{
    Q_OBJECT

public:
    frmHelp();

    QLabel *TextArea1() const { return ui.TextArea1; }
    QLabel *lblConnection() const { return ui.lblConnection; }
    Canvas *Canvas1() const { return ui.Canvas1; }

    // The connection text as TextArea1 declares it: every line, the last one
    // too, ends with the platform's line end.
    static const char *ConnectionText();

private:
    void controlsCreated() override;

    struct Ui {
        QLabel *TextArea1;
        QLabel *lblConnection;
        Canvas *Canvas1;
    } ui {};
};

namespace Lumvane {
::frmHelp *frmHelp();
} // namespace Lumvane
