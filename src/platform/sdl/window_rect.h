#pragma once
// Where the 640 x 350 screen goes in a window. The EGA screen filled a 4:3
// monitor, so its pixels stood about 1.37 times as tall as wide. To keep it
// crisp the page is first enlarged by whole numbers (nearest neighbour, every
// pixel the same size) to at least the size it is shown at, and only then
// fitted smoothly: a smooth reduction by less than half mixes at most one
// row or column of screen pixels at each edge between page pixels, where a
// smooth enlargement would mix one or more.

namespace platform::sdl {

// A rectangle in the window's drawable pixels, and the whole-number scale
// (each axis on its own) that the page is enlarged by before the smooth fit.
struct ScreenFit {
    int X = 0;
    int Y = 0;
    int Width = 0;  // 0 when nothing fits (a minimised window)
    int Height = 0;
    int ScaleX = 1;  // the page is fitted as if enlarged to 640 * ScaleX x 350 * ScaleY first
    int ScaleY = 1;
};

// The largest 4:3 rectangle centred in a drawable of the given size in pixels
// (letterboxed at the sides or at top and bottom), and the smallest whole
// scales that reach its size.
ScreenFit FitScreen(int drawableWidth, int drawableHeight);

// The screen pixel under a point of the drawable (in drawable pixels): the
// 640 x 350 pixel whose part of the 4:3 rectangle holds it; a point outside
// the rectangle gives one outside 0 to 639, 0 to 349.
struct PagePoint {
    int X;
    int Y;
};
PagePoint PagePointAt(const ScreenFit& fit, int drawableX, int drawableY);

// The smallest window, in screen coordinates: the screen at its own width,
// every pixel of it shown.
constexpr int MinimumWindowWidth = 640;
constexpr int MinimumWindowHeight = 480;

// The size of the screenshots that PrintScreen and F12 save: the screen in
// the 4:3 shape the window shows, fitted as the window fits it.
constexpr int PictureWidth = 1280;
constexpr int PictureHeight = 960;

struct WindowSize {
    int Width;
    int Height;
};

// The size a new window starts at, in screen coordinates: a whole number of
// halves of 640 x 480 that fits in three quarters of the usable display area
// (width and height in screen coordinates), never smaller than 640 x 480.
WindowSize StartWindowSize(int usableWidth, int usableHeight);

}  // namespace platform::sdl
