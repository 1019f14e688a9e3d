// The lens kit window's calibration: the row labels' AD readout, the INIT
// buttons and the AD focus polling timers.
#include "frmCSU.h"

bool frmCSU::Label_MouseDown(int, int, int)
{
    return false;
}

void frmCSU::btnInit_Action(int)
{
}

void frmCSU::timerToggleDiag_Action()
{
}

void frmCSU::timerGetMinADFocus_Action()
{
}

void frmCSU::timerGetMaxADFocus_Action()
{
}

void frmCSU::timerInitLens_Action()
{
}
