#pragma once

#include <QMainWindow>

// The lens kit window: the eight lens slots, their calibration and the kit's
// traffic with the unit.
class frmCSU : public QMainWindow
{
    Q_OBJECT

public:
    frmCSU();

    void InitForm();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
};

namespace Lumvane {
::frmCSU *frmCSU();
} // namespace Lumvane
