// Saving and loading kit files from the lens kit window.
#include "frmCSU.h"

void frmCSU::btnSaveToLocal_Action()
{
}

void frmCSU::btnLoadKit_Action()
{
}
