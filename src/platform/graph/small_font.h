#pragma once
// The small font: our own stroke font, drawn as one-pixel lines in the
// drawing colour over whatever is on the page. Each character is a short
// path on a grid of font units, 4 units wide and 7 tall, origin at its top
// left; characters stand 5 units apart. At size 3 one unit is one pixel, so
// a character advances 5 pixels and stands 7 pixels tall; other sizes scale
// the same strokes by size / 3. It covers the capital letters, the digits,
// the space and the signs - + = . , ( ); any other character is drawn as a
// small box.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graph/page.h"

namespace platform {

// One point of a character's path. A point with PenDown draws a line from the
// point before it; a point without starts a new stroke.
struct StrokePoint {
    std::int8_t X;  // font units, 0 at the character's left
    std::int8_t Y;  // font units, 0 at the top, downwards
    bool PenDown;
};

constexpr int SmallFontUnitSize = 3;  // the text size at which one unit is one pixel
constexpr int SmallFontAdvance = 5;   // font units from one character to the next
constexpr int SmallFontHeight = 7;    // font units from the top row to the bottom row, both drawn
constexpr int TextSizeMin = 1;
constexpr int TextSizeMax = 10;

// True when the font has a shape of its own for `c` (not the box).
bool SmallFontHas(char c);

// Pixels that `text` advances at `charSize` (clamped to 1 to 10).
int SmallTextWidth(std::string_view text, int charSize);

// The part of the page that DrawSmallText(page, x, y, text, charSize, ...)
// can change: every pixel of every stroke lies inside, clipped to the page.
PageRect SmallTextBounds(int x, int y, std::string_view text, int charSize);

// Draws `text` with its top-left corner at (x, y) in colour `color` (low 4
// bits), clipped to the canvas. Pixels between the strokes keep their colour.
// A canvas that notes its changes notes SmallTextBounds.
void DrawSmallText(Canvas page, int x, int y, std::string_view text, int charSize, int color);

// The pixels DrawSmallText inks for `text` at size 3 with its top-left corner
// at (x, 0) of a strip `width` pixels wide and SmallFontHeight tall, row by
// row: 0xFF where a stroke passes, 0 elsewhere. What falls off the strip is
// left out. `mask` holds width * SmallFontHeight bytes.
void SmallTextInk(std::string_view text, int x, std::span<std::uint8_t> mask, int width);

}  // namespace platform
