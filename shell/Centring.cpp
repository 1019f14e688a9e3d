/*
 * Works out a window's centred top-left corner one axis at a time, without the area's origin.
 */
#include "Centring.h"

namespace {
int centredOffset(int available, int size)
{
    // For example, an area 1000 wide and a window 301 wide give 500 - 150.5 = 349.5, truncated to
    // 349; a window wider than the area gives a negative offset.
    return static_cast<int>(available / 2.0 - size / 2.0);
}
} // namespace

QPoint centredTopLeft(QSize available, QSize window)
{
    return {centredOffset(available.width(), window.width()), centredOffset(available.height(), window.height())};
}
