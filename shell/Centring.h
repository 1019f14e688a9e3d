#pragma once

#include <QPoint>
#include <QSize>

// Where a window of size `window` goes so that it sits in the middle of an
// available screen area of size `available`: half the area less half the
// window, in double precision, truncated toward zero. The area's own origin
// is not added.
QPoint centredTopLeft(QSize available, QSize window);
