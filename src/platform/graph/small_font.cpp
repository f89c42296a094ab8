// The small font's shapes and how they are drawn.
//
// Each character is a path on its 4 x 7 grid (x 0 to 3, y 0 to 6), written as
// Move (lift the pen and go there) and Line (draw to there). The shapes are
// made for the 4 x 7 pixels they get at size 3, where look-alikes must stay
// apart: the zero is slashed, the O is round; the one has a flag and a foot,
// the I bars at top and bottom; the five has a flat top and a square corner,
// the S is round; the eight is round on both sides, the B flat on the left;
// the two has a round top, the Z a flat one.
#include "platform/graph/small_font.h"

#include "platform/graph/pixel_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr StrokePoint Move(int x, int y) {
    return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), false};
}
constexpr StrokePoint Line(int x, int y) {
    return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), true};
}

// --- Letters -----------------------------------------------------------------
constexpr StrokePoint GlyphA[] = {Move(0, 6), Line(0, 1), Line(1, 0), Line(2, 0),
                                  Line(3, 1), Line(3, 6), Move(0, 3), Line(3, 3)};
constexpr StrokePoint GlyphB[] = {Move(0, 0), Line(0, 6), Line(2, 6), Line(3, 5),
                                  Line(3, 4), Line(2, 3), Line(0, 3), Move(0, 0),
                                  Line(2, 0), Line(3, 1), Line(3, 2), Line(2, 3)};
constexpr StrokePoint GlyphC[] = {Move(3, 1), Line(2, 0), Line(1, 0), Line(0, 1),
                                  Line(0, 5), Line(1, 6), Line(2, 6), Line(3, 5)};
constexpr StrokePoint GlyphD[] = {Move(0, 0), Line(0, 6), Line(2, 6), Line(3, 5),
                                  Line(3, 1), Line(2, 0), Line(0, 0)};
constexpr StrokePoint GlyphE[] = {Move(3, 0), Line(0, 0), Line(0, 6),
                                  Line(3, 6), Move(0, 3), Line(2, 3)};
constexpr StrokePoint GlyphF[] = {Move(3, 0), Line(0, 0), Line(0, 6), Move(0, 3), Line(2, 3)};
constexpr StrokePoint GlyphG[] = {Move(3, 1), Line(2, 0), Line(1, 0), Line(0, 1), Line(0, 5),
                                  Line(1, 6), Line(3, 6), Line(3, 3), Line(2, 3)};
constexpr StrokePoint GlyphH[] = {Move(0, 0), Line(0, 6), Move(3, 0),
                                  Line(3, 6), Move(0, 3), Line(3, 3)};
constexpr StrokePoint GlyphI[] = {Move(0, 0), Line(2, 0), Move(1, 0),
                                  Line(1, 6), Move(0, 6), Line(2, 6)};
constexpr StrokePoint GlyphJ[] = {Move(1, 0), Line(3, 0), Move(3, 0), Line(3, 5),
                                  Line(2, 6), Line(1, 6), Line(0, 5)};
constexpr StrokePoint GlyphK[] = {Move(0, 0), Line(0, 6), Move(3, 0), Line(3, 1), Line(1, 3),
                                  Line(3, 5), Line(3, 6), Move(0, 3), Line(1, 3)};
constexpr StrokePoint GlyphL[] = {Move(0, 0), Line(0, 6), Line(3, 6)};
constexpr StrokePoint GlyphM[] = {Move(0, 6), Line(0, 0), Line(1, 1), Line(1, 2),
                                  Move(3, 6), Line(3, 0), Line(2, 1), Line(2, 2)};
constexpr StrokePoint GlyphN[] = {Move(0, 6), Line(0, 0), Line(3, 6), Line(3, 0)};
constexpr StrokePoint GlyphO[] = {Move(1, 0), Line(2, 0), Line(3, 1), Line(3, 5), Line(2, 6),
                                  Line(1, 6), Line(0, 5), Line(0, 1), Line(1, 0)};
constexpr StrokePoint GlyphP[] = {Move(0, 6), Line(0, 0), Line(2, 0), Line(3, 1),
                                  Line(3, 2), Line(2, 3), Line(0, 3)};
constexpr StrokePoint GlyphQ[] = {Move(1, 0), Line(2, 0), Line(3, 1), Line(3, 5),
                                  Line(2, 6), Line(1, 6), Line(0, 5), Line(0, 1),
                                  Line(1, 0), Move(1, 4), Line(3, 6)};
constexpr StrokePoint GlyphR[] = {Move(0, 6), Line(0, 0), Line(2, 0), Line(3, 1), Line(3, 2),
                                  Line(2, 3), Line(0, 3), Move(1, 3), Line(3, 5), Line(3, 6)};
constexpr StrokePoint GlyphS[] = {Move(3, 1), Line(2, 0), Line(1, 0), Line(0, 1),
                                  Line(0, 2), Line(1, 3), Line(2, 3), Line(3, 4),
                                  Line(3, 5), Line(2, 6), Line(1, 6), Line(0, 5)};
constexpr StrokePoint GlyphT[] = {Move(0, 0), Line(2, 0), Move(1, 0), Line(1, 6)};
constexpr StrokePoint GlyphU[] = {Move(0, 0), Line(0, 5), Line(1, 6),
                                  Line(2, 6), Line(3, 5), Line(3, 0)};
constexpr StrokePoint GlyphV[] = {Move(0, 0), Line(0, 4), Line(1, 5), Line(1, 6),
                                  Move(3, 0), Line(3, 4), Line(2, 5), Line(2, 6)};
constexpr StrokePoint GlyphW[] = {Move(0, 0), Line(0, 6), Line(1, 5), Line(1, 4),
                                  Move(3, 0), Line(3, 6), Line(2, 5), Line(2, 4)};
constexpr StrokePoint GlyphX[] = {Move(0, 0), Line(0, 1), Line(1, 2), Line(2, 4),
                                  Line(3, 5), Line(3, 6), Move(3, 0), Line(3, 1),
                                  Line(2, 2), Line(1, 4), Line(0, 5), Line(0, 6)};
constexpr StrokePoint GlyphY[] = {Move(0, 0), Line(0, 2), Line(1, 3), Line(1, 6),
                                  Move(2, 0), Line(2, 2), Line(1, 3)};
constexpr StrokePoint GlyphZ[] = {Move(0, 0), Line(3, 0), Line(3, 1),
                                  Line(0, 5), Line(0, 6), Line(3, 6)};

// --- Digits ------------------------------------------------------------------
constexpr StrokePoint Glyph0[] = {Move(1, 0), Line(2, 0), Line(3, 1), Line(3, 5),
                                  Line(2, 6), Line(1, 6), Line(0, 5), Line(0, 1),
                                  Line(1, 0), Move(2, 2), Line(1, 4)};
constexpr StrokePoint Glyph1[] = {Move(0, 1), Line(1, 0), Line(1, 6), Move(0, 6), Line(2, 6)};
constexpr StrokePoint Glyph2[] = {Move(0, 1), Line(1, 0), Line(2, 0), Line(3, 1),
                                  Line(3, 2), Line(0, 5), Line(0, 6), Line(3, 6)};
constexpr StrokePoint Glyph3[] = {Move(0, 1), Line(1, 0), Line(2, 0), Line(3, 1), Line(3, 2),
                                  Line(2, 3), Line(1, 3), Move(2, 3), Line(3, 4), Line(3, 5),
                                  Line(2, 6), Line(1, 6), Line(0, 5)};
constexpr StrokePoint Glyph4[] = {Move(2, 6), Line(2, 0), Line(0, 2), Line(0, 4), Line(3, 4)};
constexpr StrokePoint Glyph5[] = {Move(3, 0), Line(0, 0), Line(0, 3), Line(2, 3),
                                  Line(3, 4), Line(3, 5), Line(2, 6), Line(0, 6)};
constexpr StrokePoint Glyph6[] = {Move(2, 0), Line(1, 0), Line(0, 1), Line(0, 5), Line(1, 6),
                                  Line(2, 6), Line(3, 5), Line(3, 4), Line(2, 3), Line(0, 3)};
constexpr StrokePoint Glyph7[] = {Move(0, 0), Line(3, 0), Line(3, 1), Line(1, 4), Line(1, 6)};
constexpr StrokePoint Glyph8[] = {Move(1, 0), Line(2, 0), Line(3, 1), Line(3, 2), Line(2, 3),
                                  Line(1, 3), Line(0, 4), Line(0, 5), Line(1, 6), Line(2, 6),
                                  Line(3, 5), Line(3, 4), Line(2, 3), Move(1, 3), Line(0, 2),
                                  Line(0, 1), Line(1, 0)};
constexpr StrokePoint Glyph9[] = {Move(1, 6), Line(2, 6), Line(3, 5), Line(3, 1), Line(2, 0),
                                  Line(1, 0), Line(0, 1), Line(0, 2), Line(1, 3), Line(3, 3)};

// --- Signs -------------------------------------------------------------------
constexpr StrokePoint GlyphMinus[] = {Move(0, 3), Line(3, 3)};
constexpr StrokePoint GlyphPlus[] = {Move(0, 3), Line(2, 3), Move(1, 2), Line(1, 4)};
constexpr StrokePoint GlyphEquals[] = {Move(0, 2), Line(3, 2), Move(0, 4), Line(3, 4)};
constexpr StrokePoint GlyphPeriod[] = {Move(1, 6), Line(1, 6)};
constexpr StrokePoint GlyphComma[] = {Move(2, 4), Line(2, 5), Line(1, 6)};
constexpr StrokePoint GlyphOpenParen[] = {Move(2, 0), Line(1, 1), Line(1, 5), Line(2, 6)};
constexpr StrokePoint GlyphCloseParen[] = {Move(1, 0), Line(2, 1), Line(2, 5), Line(1, 6)};
constexpr StrokePoint GlyphSpace[] = {Move(0, 0)};
// Drawn for every character the font lacks.
constexpr StrokePoint GlyphBox[] = {Move(0, 2), Line(3, 2), Line(3, 6), Line(0, 6), Line(0, 2)};

// The characters the font has, each with its strokes.
struct GlyphEntry {
    char Code;
    std::span<const StrokePoint> Strokes;
};

// clang-format off
constexpr GlyphEntry Glyphs[] = {
    {'A', GlyphA}, {'B', GlyphB}, {'C', GlyphC}, {'D', GlyphD}, {'E', GlyphE}, {'F', GlyphF},
    {'G', GlyphG}, {'H', GlyphH}, {'I', GlyphI}, {'J', GlyphJ}, {'K', GlyphK}, {'L', GlyphL},
    {'M', GlyphM}, {'N', GlyphN}, {'O', GlyphO}, {'P', GlyphP}, {'Q', GlyphQ}, {'R', GlyphR},
    {'S', GlyphS}, {'T', GlyphT}, {'U', GlyphU}, {'V', GlyphV}, {'W', GlyphW}, {'X', GlyphX},
    {'Y', GlyphY}, {'Z', GlyphZ}, {'0', Glyph0}, {'1', Glyph1}, {'2', Glyph2}, {'3', Glyph3},
    {'4', Glyph4}, {'5', Glyph5}, {'6', Glyph6}, {'7', Glyph7}, {'8', Glyph8}, {'9', Glyph9},
    {'-', GlyphMinus}, {'+', GlyphPlus}, {'=', GlyphEquals}, {'.', GlyphPeriod},
    {',', GlyphComma}, {'(', GlyphOpenParen}, {')', GlyphCloseParen}, {' ', GlyphSpace},
};
// clang-format on

// Every character by its code; the box for a character the font lacks.
constexpr std::span<const StrokePoint> GlyphFor(char c) {
    for (const GlyphEntry& glyph : Glyphs) {
        if (glyph.Code == c) return glyph.Strokes;
    }
    return GlyphBox;
}

// --- Drawing -------------------------------------------------------------------

constexpr long long Distance(long long a, long long b) { return a < b ? b - a : a - b; }

// A one-pixel line from (x1, y1) to (x2, y2), both ends drawn (Bresenham);
// `plot` gets each pixel.
template <class Plot>
constexpr void TraceLine(long long x1, long long y1, long long x2, long long y2, Plot plot) {
    const long long dx = Distance(x1, x2);
    const long long dy = -Distance(y1, y2);
    const long long sx = x1 < x2 ? 1 : -1;
    const long long sy = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) return;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// A character's strokes traced with each point mapped by `place`.
template <class Place, class Plot>
constexpr void TraceGlyph(std::span<const StrokePoint> glyph, Place place, Plot plot) {
    long long lastX = 0;
    long long lastY = 0;
    for (const StrokePoint& p : glyph) {
        const auto [x, y] = place(p);
        if (p.PenDown) TraceLine(lastX, lastY, x, y, plot);
        lastX = x;
        lastY = y;
    }
}

// A character as it stands at size 3, one bit per pixel (bit x of row y),
// traced from its strokes when the program is built. The font is drawn at
// that size all over the editor's screen, so it is drawn from these.
using GlyphRows = std::array<std::uint8_t, SmallFontHeight>;
constexpr int GlyphWidth = 4;  // the grid's columns: x 0 to 3
static_assert(GlyphWidth == InkRowWidth, "a character's row is inked at once");

struct GridPoint {
    long long X;
    long long Y;
};

constexpr GlyphRows Rasterize(std::span<const StrokePoint> glyph) {
    GlyphRows rows{};
    TraceGlyph(
        glyph,
        [](const StrokePoint& p) {
            return GridPoint{p.X, p.Y};
        },
        [&rows](long long x, long long y) {
            // A point off the grid stops the build here: no character may
            // reach into the next one or below the bottom row.
            if (x < 0 || x >= GlyphWidth || y < 0 || y >= SmallFontHeight) throw "off the grid";
            rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(1u << x);
        });
    return rows;
}

constexpr std::array<GlyphRows, 256> RasterizeAll() {
    std::array<GlyphRows, 256> all{};
    for (int code = 0; code < 256; ++code)
        all[static_cast<std::size_t>(code)] = Rasterize(GlyphFor(static_cast<char>(code)));
    return all;
}

constexpr std::array<GlyphRows, 256> UnitSizeRows = RasterizeAll();

// Font units to pixels at `size`, rounded to the nearest pixel.
long long UnitsToPixels(long long units, int size) {
    return (units * size * 2 + SmallFontUnitSize) / (2 * SmallFontUnitSize);
}

int ClampTextSize(int charSize) { return std::clamp(charSize, TextSizeMin, TextSizeMax); }

void PlotClipped(const Canvas& page, long long x, long long y, std::uint8_t color) {
    if (x < 0 || x >= page.Width || y < 0 || y >= page.Height) return;
    page.Pixels[y * page.Stride + x] = color;
}

void DrawUnitSize(const Canvas& page, long long left, long long top, const GlyphRows& rows,
                  std::uint8_t color) {
    const bool onPage = left >= 0 && left + GlyphWidth <= page.Width && top >= 0 &&
                        top + SmallFontHeight <= page.Height;
    if (!onPage) {
        for (int row = 0; row < SmallFontHeight; ++row) {
            unsigned bits = rows[static_cast<std::size_t>(row)];
            for (long long x = left; bits != 0; bits >>= 1, ++x) {
                if ((bits & 1u) != 0) PlotClipped(page, x, top + row, color);
            }
        }
        return;
    }
    std::uint8_t* line = page.Pixels + top * page.Stride + left;
    for (int row = 0; row < SmallFontHeight; ++row, line += page.Stride)
        InkRow(line, rows[static_cast<std::size_t>(row)], color);
}

// `originUnits` is where the character starts, counted from the text's
// start: points are scaled from there, so rounding never drifts along a line.
void DrawScaled(const Canvas& page, int x, int y, long long originUnits,
                std::span<const StrokePoint> glyph, int size, std::uint8_t color) {
    TraceGlyph(
        glyph,
        [&](const StrokePoint& p) {
            return GridPoint{x + UnitsToPixels(originUnits + p.X, size),
                             y + UnitsToPixels(p.Y, size)};
        },
        [&](long long px, long long py) { PlotClipped(page, px, py, color); });
}

}  // namespace

bool SmallFontHas(char c) { return GlyphFor(c).data() != GlyphBox; }

int SmallTextWidth(std::string_view text, int charSize) {
    const long long units = static_cast<long long>(text.size()) * SmallFontAdvance;
    return static_cast<int>(std::min<long long>(UnitsToPixels(units, ClampTextSize(charSize)),
                                                std::numeric_limits<int>::max()));
}

PageRect SmallTextBounds(int x, int y, std::string_view text, int charSize) {
    if (text.empty()) return {};
    const int size = ClampTextSize(charSize);
    // The rightmost point a character's strokes reach is x 3 of its grid
    // (GlyphWidth - 1), the lowest y 6; lines never leave their points' box.
    const long long lastUnits =
        static_cast<long long>(text.size() - 1) * SmallFontAdvance + (GlyphWidth - 1);
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right =
        std::min<long long>(x + UnitsToPixels(lastUnits, size) + 1, ScreenWidth);
    const long long bottom =
        std::min<long long>(y + UnitsToPixels(SmallFontHeight - 1, size) + 1, ScreenHeight);
    if (left >= right || top >= bottom) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

void DrawSmallText(Canvas page, int x, int y, std::string_view text, int charSize, int color) {
    const int size = ClampTextSize(charSize);
    if (page.Changes != nullptr) NoteShownChange(*page.Changes, SmallTextBounds(x, y, text, size));
    const auto ink = static_cast<std::uint8_t>(color & 0x0F);
    if (size == SmallFontUnitSize) {
        // One font unit is one pixel: the characters stand SmallFontAdvance apart.
        long long left = x;
        for (const char c : text) {
            if (left >= page.Width) return;  // past the right edge nothing more can show
            DrawUnitSize(page, left, y, UnitSizeRows[static_cast<unsigned char>(c)], ink);
            left += SmallFontAdvance;
        }
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long originUnits = static_cast<long long>(i) * SmallFontAdvance;
        if (x + UnitsToPixels(originUnits, size) >= page.Width) return;
        DrawScaled(page, x, y, originUnits, GlyphFor(text[i]), size, ink);
    }
}

void SmallTextInk(std::string_view text, int x, std::span<std::uint8_t> mask, int width) {
    std::fill(mask.begin(), mask.end(), std::uint8_t{0});
    if (width <= 0 || mask.size() < static_cast<std::size_t>(width) * SmallFontHeight) return;
    long long left = x;
    for (const char c : text) {
        const GlyphRows& glyph = UnitSizeRows[static_cast<unsigned char>(c)];
        for (int bit = 0; bit < GlyphWidth; ++bit) {
            const long long at = left + bit;
            if (at < 0 || at >= width) continue;
            for (int row = 0; row < SmallFontHeight; ++row) {
                if (((glyph[static_cast<std::size_t>(row)] >> bit) & 1u) != 0)
                    mask[static_cast<std::size_t>(row * width + at)] = 0xFF;
            }
        }
        left += SmallFontAdvance;
    }
}

}  // namespace platform
