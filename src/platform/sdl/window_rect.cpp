// The 4:3 rectangle of the screen in a window, and the window's first size.
#include "platform/sdl/window_rect.h"

#include <algorithm>

#include "platform/graph/graph.h"

namespace platform::sdl {

ScreenFit FitScreen(int drawableWidth, int drawableHeight) {
    ScreenFit fit;
    if (drawableWidth <= 0 || drawableHeight <= 0) return fit;
    // Wider than 4:3: bars at the sides; otherwise bars above and below.
    // Widths and heights are rounded to the nearest pixel.
    if (static_cast<long>(drawableWidth) * 3 >= static_cast<long>(drawableHeight) * 4) {
        fit.Height = drawableHeight;
        fit.Width = std::min(drawableWidth, static_cast<int>((drawableHeight * 4L + 1) / 3));
    } else {
        fit.Width = drawableWidth;
        fit.Height = std::min(drawableHeight, static_cast<int>((drawableWidth * 3L + 2) / 4));
    }
    fit.Width = std::max(fit.Width, 1);
    fit.Height = std::max(fit.Height, 1);
    fit.X = (drawableWidth - fit.Width) / 2;
    fit.Y = (drawableHeight - fit.Height) / 2;
    fit.ScaleX = std::max(1, (fit.Width + ScreenWidth - 1) / ScreenWidth);
    fit.ScaleY = std::max(1, (fit.Height + ScreenHeight - 1) / ScreenHeight);
    return fit;
}

namespace {

// Division that rounds towards minus infinity, so that a point left of or
// above the rectangle falls outside the screen too.
long FloorDiv(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

PagePoint PagePointAt(const ScreenFit& fit, int drawableX, int drawableY) {
    if (fit.Width <= 0 || fit.Height <= 0) return {-1, -1};
    return {
        static_cast<int>(FloorDiv(static_cast<long>(drawableX - fit.X) * ScreenWidth, fit.Width)),
        static_cast<int>(
            FloorDiv(static_cast<long>(drawableY - fit.Y) * ScreenHeight, fit.Height))};
}

WindowSize StartWindowSize(int usableWidth, int usableHeight) {
    // Halves: 640 x 480, 960 x 720, 1280 x 960, ...
    const int halves = std::max(2, std::min(usableWidth * 3 / 4 / 320, usableHeight * 3 / 4 / 240));
    return {halves * 320, halves * 240};
}

}  // namespace platform::sdl
