#pragma once

#include <QWidget>

// The range monitor: its own link to the unit and the distance in large digits.
class frmMonitor : public QWidget
{
    Q_OBJECT

public:
    frmMonitor();
    // Builds and opens the window (see Lumvane::implicitInstance).
    void Build();

    void InitForm();

protected:
    void closeEvent(QCloseEvent *event) override;
};

namespace Lumvane {
::frmMonitor *frmMonitor();
} // namespace Lumvane
