// The lens kit window's device link and calibration: its socket, its timers,
// the row labels' readout, the INIT buttons and reading and sending lenses.
#include "screens/kit/frmCSU.h"

bool frmCSU::Label_MouseDown(int, int, int)
{
    return false;
}

void frmCSU::btnInit_Action(int)
{
}

void frmCSU::btnRead1_Action()
{
}

void frmCSU::timerGetDB_Action()
{
}

void frmCSU::TCPSocket1_Connected()
{
}

void frmCSU::TCPSocket1_Error(const QString &)
{
}

void frmCSU::TCPSocket1_DataAvailable()
{
}

void frmCSU::timerTCPConnect_Action()
{
}

void frmCSU::timerGetVersion_Action()
{
}

void frmCSU::timerSendLenses_Action()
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

void frmCSU::PrepLenses()
{
}
