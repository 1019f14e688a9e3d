#pragma once

class QWidget;

namespace AppGlobal {

// Centres a window on the main screen's available area (see centredTopLeft).
void SetScreen(QWidget *w);

} // namespace AppGlobal
