// make-sample: draws the bundled sample tile set and map. Run it inside the
// folder that should receive them (the build's `sample-data` target runs it in
// sample/):
//   GRAPHIC.GAM   the tile list, one file name per line, CR LF
//   *.TIL         tile pictures: byte width, byte height, then one colour
//                 index (0 to 15) per pixel, row by row from the top
//   SAMPLE.MAP    a small dungeon level in the map file format
// Everything is drawn from code and a fixed noise function, so two runs write
// the same bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/map_view.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/file_service.h"
#include "platform/graph/small_font.h"
#include "tiles/tile_library.h"

namespace {

// A tile fills one view cell.
constexpr int TileWidth = tiles::CellWidth;
constexpr int TileHeight = tiles::CellHeight;

// The EGA colours by name (the palette of src/platform/ega_palette.h).
enum Color : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGray,
    DarkGray,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White
};

struct Picture {
    std::array<std::uint8_t, TileWidth * TileHeight> Pixels{};
};

// --- Drawing ----------------------------------------------------------------

void Dot(Picture& p, int x, int y, std::uint8_t c) {
    if (x >= 0 && x < TileWidth && y >= 0 && y < TileHeight) {
        p.Pixels[y * TileWidth + x] = c;
    }
}

std::uint8_t At(const Picture& p, int x, int y) { return p.Pixels[y * TileWidth + x]; }

void Fill(Picture& p, std::uint8_t c) { p.Pixels.fill(c); }

// A filled rectangle, corners included, given by any two opposite corners.
void Box(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            Dot(p, x, y, c);
        }
    }
}

// The outline of a rectangle, corners included.
void Frame(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int x = x0; x <= x1; ++x) {
        Dot(p, x, y0, c);
        Dot(p, x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
        Dot(p, x0, y, c);
        Dot(p, x1, y, c);
    }
}

void Line(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t c) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Dot(p, x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
    const long dx = x - cx;
    const long dy = y - cy;
    // The +1 rounds the edge so that small discs look round rather than square.
    return dx * dx * ry * ry + dy * dy * rx * rx <= long(rx) * rx * ry * ry + long(rx) * ry;
}

void Ellipse(Picture& p, int cx, int cy, int rx, int ry, std::uint8_t c) {
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (InEllipse(x, y, cx, cy, rx, ry)) {
                Dot(p, x, y, c);
            }
        }
    }
}

void Disc(Picture& p, int cx, int cy, int r, std::uint8_t c) { Ellipse(p, cx, cy, r, r, c); }

// The edge of an ellipse: its pixels that have a neighbour outside it.
void EllipseEdge(Picture& p, int cx, int cy, int rx, int ry, std::uint8_t c) {
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (InEllipse(x, y, cx, cy, rx, ry) &&
                (!InEllipse(x - 1, y, cx, cy, rx, ry) || !InEllipse(x + 1, y, cx, cy, rx, ry) ||
                 !InEllipse(x, y - 1, cx, cy, rx, ry) || !InEllipse(x, y + 1, cx, cy, rx, ry))) {
                Dot(p, x, y, c);
            }
        }
    }
}

// A fixed noise value from 0 to 255 for a pixel, so textures never change
// between runs or machines.
int Noise(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 0xFF);
}

// Recolours about `per256` in 256 of the pixels that have colour `on`.
void Speckle(Picture& p, int seed, int per256, std::uint8_t on, std::uint8_t c) {
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            if (At(p, x, y) == on && Noise(x, y, seed) < per256) {
                Dot(p, x, y, c);
            }
        }
    }
}

// --- Floors -----------------------------------------------------------------

// Grey flagstones in two courses with black joints; each slab has its own
// grain, so a floor of many cells does not look striped.
Picture StoneFloor() {
    Picture p;
    Fill(p, DarkGray);
    const int course = 12;
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            const bool top = y < course;
            const int slab = top ? (x < 17 ? 0 : 1) : (x < 9 || x >= 24 ? 2 : 3);
            const int grain = Noise(x, y, 11 + slab);
            if (grain < 10 + slab * 6) {
                Dot(p, x, y, LightGray);
            } else if (grain > 242) {
                Dot(p, x, y, Black);
            }
        }
    }
    Box(p, 0, 0, TileWidth - 1, 0, Black);
    Box(p, 0, course, TileWidth - 1, course, Black);
    Box(p, 0, 0, 0, course, Black);
    Box(p, 17, 0, 17, course, Black);
    Box(p, 9, course, 9, TileHeight - 1, Black);
    Box(p, 24, course, 24, TileHeight - 1, Black);
    return p;
}

// Brown boards running across, with black seams and dark knots.
Picture WoodFloor() {
    Picture p;
    Fill(p, Brown);
    for (int y = 4; y < TileHeight; y += 5) {
        Box(p, 0, y, TileWidth - 1, y, Black);
    }
    // Board ends, staggered from board to board.
    const std::array<int, 5> ends = {8, 22, 3, 17, 27};
    for (int board = 0; board < 5; ++board) {
        Box(p, ends[board], board * 5, ends[board], board * 5 + 3, Black);
    }
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            if (At(p, x, y) == Brown && Noise(x / 4, y, 21) < 40) {
                Dot(p, x, y, DarkGray);
            }
        }
    }
    return p;
}

Picture Grass() {
    Picture p;
    Fill(p, Green);
    for (int y = 1; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            if (Noise(x, y, 31) < 22) {
                Dot(p, x, y, LightGreen);
                Dot(p, x, y - 1, LightGreen);
            }
        }
    }
    Speckle(p, 32, 10, Green, Black);
    return p;
}

Picture Dirt() {
    Picture p;
    Fill(p, Brown);
    Speckle(p, 41, 40, Brown, DarkGray);
    Speckle(p, 42, 12, Brown, Black);
    Speckle(p, 43, 6, Brown, LightGray);
    return p;
}

// A red carpet with a yellow border and a row of magenta diamonds.
Picture Carpet() {
    Picture p;
    Fill(p, Red);
    Box(p, 0, 2, TileWidth - 1, 2, Yellow);
    Box(p, 0, TileHeight - 3, TileWidth - 1, TileHeight - 3, Yellow);
    for (int cx = 7; cx < TileWidth; cx += 15) {
        for (int d = 0; d <= 4; ++d) {
            Line(p, cx - 4 + d, 12 - d, cx + 4 - d, 12 - d, Magenta);
            Line(p, cx - 4 + d, 12 + d, cx + 4 - d, 12 + d, Magenta);
        }
        Dot(p, cx, 12, Yellow);
    }
    return p;
}

// Polished squares of blue and grey stone in black grout, veined.
Picture CheckerFloor() {
    Picture p;
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            const bool blue = (x < 15) == (y < 12);
            Dot(p, x, y, blue ? Blue : DarkGray);
        }
    }
    Line(p, 2, 9, 8, 3, LightBlue);
    Line(p, 8, 3, 12, 5, LightBlue);
    Line(p, 17, 22, 22, 16, LightBlue);
    Line(p, 22, 16, 27, 18, LightBlue);
    Line(p, 18, 2, 24, 8, LightGray);
    Line(p, 3, 15, 7, 22, LightGray);
    Box(p, 0, 0, TileWidth - 1, 0, Black);
    Box(p, 0, 12, TileWidth - 1, 12, Black);
    Box(p, 0, 0, 0, TileHeight - 1, Black);
    Box(p, 15, 0, 15, TileHeight - 1, Black);
    return p;
}

Picture Sand() {
    Picture p;
    Fill(p, Brown);
    Speckle(p, 51, 70, Brown, Yellow);
    Speckle(p, 52, 8, Brown, LightGray);
    return p;
}

// Stone floor strewn with broken stones.
Picture Rubble() {
    Picture p;
    Fill(p, DarkGray);
    Speckle(p, 61, 20, DarkGray, Black);
    const std::array<std::array<int, 3>, 6> stones = {
        {{5, 5, 3}, {22, 4, 2}, {14, 18, 3}, {26, 17, 2}, {4, 20, 2}, {16, 8, 1}}};
    for (const auto& s : stones) {
        Disc(p, s[0] + 1, s[1] + 1, s[2], Black);
        Disc(p, s[0], s[1], s[2], LightGray);
        Dot(p, s[0] - 1, s[1] - 1, White);
    }
    return p;
}

// Planks across, rails along both sides, water showing at the edges.
Picture Bridge() {
    Picture p;
    Fill(p, Blue);
    Box(p, 0, 3, TileWidth - 1, TileHeight - 4, Brown);
    for (int x = 4; x < TileWidth; x += 5) {
        Box(p, x, 3, x, TileHeight - 4, Black);
    }
    Box(p, 0, 3, TileWidth - 1, 4, LightGray);
    Box(p, 0, TileHeight - 5, TileWidth - 1, TileHeight - 4, LightGray);
    Box(p, 0, 5, TileWidth - 1, 5, Black);
    Box(p, 0, TileHeight - 3, TileWidth - 1, TileHeight - 3, Black);
    for (int x = 2; x < TileWidth; x += 9) {
        Dot(p, x, 1, LightBlue);
        Dot(p, x + 1, 1, LightBlue);
        Dot(p, x + 4, TileHeight - 1, LightBlue);
        Dot(p, x + 5, TileHeight - 1, LightBlue);
    }
    return p;
}

// --- Walls ------------------------------------------------------------------

// Red bricks in light grey mortar, each course offset by half a brick.
Picture BrickWall() {
    Picture p;
    Fill(p, Red);
    for (int y = 0; y < TileHeight; ++y) {
        const int course = y / 5;
        if (y % 5 == 4) {
            Box(p, 0, y, TileWidth - 1, y, LightGray);
            continue;
        }
        const int offset = course % 2 == 0 ? 0 : 5;
        for (int x = 0; x < TileWidth; ++x) {
            if ((x + offset) % 10 == 9) {
                Dot(p, x, y, LightGray);
            } else if (y % 5 == 0) {
                Dot(p, x, y, LightRed);
            } else if (y % 5 == 3) {
                Dot(p, x, y, Black);
            }
        }
    }
    return p;
}

// Solid rock: brown boulders with dark cracks between them.
Picture RockWall() {
    Picture p;
    // Each pixel belongs to its nearest boulder centre; a pixel near two
    // centres alike is a crack. Centres repeat across the cell's edges, so
    // neighbouring rock cells join up.
    const std::array<std::array<int, 2>, 7> centres = {
        {{4, 4}, {16, 3}, {26, 7}, {9, 13}, {21, 15}, {4, 21}, {15, 22}}};
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            int best = 1 << 30;
            int second = 1 << 30;
            int bestIndex = 0;
            for (int i = 0; i < int(centres.size()); ++i) {
                for (int ox = -1; ox <= 1; ++ox) {
                    for (int oy = -1; oy <= 1; ++oy) {
                        const int dx = x - (centres[i][0] + ox * TileWidth);
                        const int dy = y - (centres[i][1] + oy * TileHeight);
                        const int d = dx * dx + dy * dy;
                        if (d < best) {
                            second = best;
                            best = d;
                            bestIndex = i;
                        } else if (d < second) {
                            second = d;
                        }
                    }
                }
            }
            std::uint8_t c = bestIndex % 3 == 0 ? DarkGray : Brown;
            if (second - best < 12) {
                c = Black;
            } else if (Noise(x, y, 71 + bestIndex) < 28) {
                c = bestIndex % 3 == 0 ? LightGray : DarkGray;
            }
            Dot(p, x, y, c);
        }
    }
    return p;
}

// A palisade of upright logs.
Picture WoodWall() {
    Picture p;
    Fill(p, Black);
    for (int x0 = 0; x0 < TileWidth; x0 += 6) {
        Box(p, x0, 0, x0 + 4, TileHeight - 1, Brown);
        Box(p, x0, 0, x0, TileHeight - 1, Yellow);
        Box(p, x0 + 4, 0, x0 + 4, TileHeight - 1, DarkGray);
        for (int y = 3 + x0 % 7; y < TileHeight; y += 9) {
            Box(p, x0 + 1, y, x0 + 3, y, Black);
        }
    }
    Box(p, 0, 8, TileWidth - 1, 9, DarkGray);
    return p;
}

// A round stone column on a square plinth, seen from above, lit from the top left.
Picture Pillar() {
    Picture p = StoneFloor();
    Box(p, 5, 3, 27, 24, Black);
    Box(p, 3, 1, 25, 22, DarkGray);
    Frame(p, 3, 1, 25, 22, LightGray);
    Disc(p, 15, 13, 8, Black);
    Disc(p, 14, 12, 8, LightGray);
    Disc(p, 12, 10, 4, White);
    EllipseEdge(p, 14, 12, 8, 8, Black);
    return p;
}

Picture Tree() {
    Picture p = Grass();
    Ellipse(p, 17, 15, 12, 9, Black);
    Box(p, 13, 14, 16, 24, Brown);
    Ellipse(p, 15, 11, 12, 9, Green);
    Ellipse(p, 13, 9, 8, 6, LightGreen);
    Speckle(p, 81, 50, LightGreen, Green);
    Speckle(p, 82, 30, Green, Black);
    EllipseEdge(p, 15, 11, 12, 9, Black);
    return p;
}

Picture Bush() {
    Picture p = Grass();
    const std::array<std::array<int, 2>, 3> bushes = {{{8, 8}, {21, 10}, {13, 18}}};
    for (const auto& b : bushes) {
        Disc(p, b[0] + 1, b[1] + 1, 6, Black);
        Disc(p, b[0], b[1], 6, LightGreen);
        Speckle(p, 91 + b[0], 60, LightGreen, Green);
        EllipseEdge(p, b[0], b[1], 6, 6, Black);
        Dot(p, b[0] - 2, b[1] - 1, LightRed);
        Dot(p, b[0] + 2, b[1] + 2, LightRed);
    }
    return p;
}

// --- Water and fire -----------------------------------------------------------

// Short wave crests on blue; the crests line up across neighbouring cells.
void Waves(Picture& p, std::uint8_t crest, std::uint8_t foam) {
    for (int y = 2; y < TileHeight; y += 6) {
        const int shift = (y / 6) % 2 == 0 ? 0 : 7;
        for (int x0 = shift; x0 < TileWidth; x0 += 15) {
            Line(p, x0, y + 1, x0 + 2, y, crest);
            Line(p, x0 + 3, y, x0 + 5, y + 1, crest);
            Dot(p, x0 + 2, y, foam);
        }
    }
}

Picture Water() {
    Picture p;
    Fill(p, Blue);
    Waves(p, LightBlue, LightCyan);
    return p;
}

Picture DeepWater() {
    Picture p;
    Fill(p, Blue);
    Speckle(p, 101, 60, Blue, Black);
    Waves(p, Blue, LightBlue);
    return p;
}

Picture Lava() {
    Picture p;
    Fill(p, Red);
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            const int n = Noise(x / 3, y / 3, 111) + Noise(x, y, 112) / 4;
            if (n > 250) {
                Dot(p, x, y, Yellow);
            } else if (n > 190) {
                Dot(p, x, y, LightRed);
            } else if (n < 20) {
                Dot(p, x, y, Black);
            }
        }
    }
    return p;
}

Picture Swamp() {
    Picture p;
    Fill(p, Green);
    Speckle(p, 121, 60, Green, Brown);
    Ellipse(p, 9, 8, 6, 3, Cyan);
    Ellipse(p, 21, 18, 7, 3, Cyan);
    Dot(p, 7, 7, LightCyan);
    Dot(p, 19, 17, LightCyan);
    for (int x = 22; x <= 27; x += 2) {
        Line(p, x, 3, x, 9, LightGreen);
    }
    for (int x = 2; x <= 6; x += 2) {
        Line(p, x, 15, x, 21, LightGreen);
    }
    return p;
}

// --- Doors and stairs ---------------------------------------------------------

// The stone jambs of a doorway in a wall, on both sides.
void DoorJambs(Picture& p) {
    Box(p, 0, 0, 3, TileHeight - 1, LightGray);
    Box(p, TileWidth - 4, 0, TileWidth - 1, TileHeight - 1, LightGray);
    Box(p, 3, 0, 3, TileHeight - 1, Black);
    Box(p, TileWidth - 4, 0, TileWidth - 4, TileHeight - 1, Black);
    for (int y = 5; y < TileHeight; y += 6) {
        Box(p, 0, y, 2, y, DarkGray);
        Box(p, TileWidth - 3, y, TileWidth - 1, y, DarkGray);
    }
}

Picture Door() {
    Picture p;
    Fill(p, Brown);
    DoorJambs(p);
    for (int x = 9; x < TileWidth - 4; x += 5) {
        Box(p, x, 0, x, TileHeight - 1, Black);
    }
    Box(p, 4, 4, TileWidth - 5, 5, DarkGray);
    Box(p, 4, TileHeight - 6, TileWidth - 5, TileHeight - 5, DarkGray);
    Disc(p, 21, 13, 1, Yellow);
    return p;
}

// An open door: the doorway shows the floor, the leaf stands against one jamb.
Picture OpenDoor() {
    Picture p = StoneFloor();
    DoorJambs(p);
    Box(p, 4, 0, 7, TileHeight - 1, Brown);
    Box(p, 8, 0, 8, TileHeight - 1, Black);
    Dot(p, 6, 12, Yellow);
    return p;
}

// A portcullis: iron bars over a dark passage.
Picture Gate() {
    Picture p;
    Fill(p, Black);
    DoorJambs(p);
    for (int x = 6; x < TileWidth - 4; x += 4) {
        Box(p, x, 0, x, TileHeight - 1, LightGray);
        Box(p, x + 1, 0, x + 1, TileHeight - 1, DarkGray);
    }
    for (int y = 5; y < TileHeight; y += 7) {
        Box(p, 4, y, TileWidth - 5, y, LightGray);
        Box(p, 4, y + 1, TileWidth - 5, y + 1, DarkGray);
    }
    return p;
}

// Steps between two stone walls, seen from above. Going up they brighten
// towards the top and carry a green arrow; going down they sink into the
// dark and carry a red one.
Picture Stairs(bool up) {
    Picture p;
    const std::array<std::uint8_t, 5> upSteps = {White, LightGray, LightGray, DarkGray, DarkGray};
    const std::array<std::uint8_t, 5> downSteps = {LightGray, DarkGray, DarkGray, Black, Black};
    for (int step = 0; step < 5; ++step) {
        const std::uint8_t body = up ? upSteps[step] : downSteps[step];
        Box(p, 0, step * 5, TileWidth - 1, step * 5 + 4, body);
        // The nosing of each step: a dark edge below a light one, or for the
        // dark steps a grey edge that keeps them visible.
        Box(p, 0, step * 5 + 4, TileWidth - 1, step * 5 + 4, body == Black ? DarkGray : Black);
    }
    Box(p, 0, 0, 2, TileHeight - 1, LightGray);
    Box(p, TileWidth - 3, 0, TileWidth - 1, TileHeight - 1, LightGray);
    Box(p, 3, 0, 3, TileHeight - 1, Black);
    Box(p, TileWidth - 4, 0, TileWidth - 4, TileHeight - 1, Black);
    const std::uint8_t arrow = up ? LightGreen : LightRed;
    const int tipY = up ? 3 : TileHeight - 4;
    const int dir = up ? 1 : -1;
    for (int i = 0; i <= 3; ++i) {
        Box(p, 21 - i, tipY + dir * i, 21 + i, tipY + dir * i, arrow);
    }
    Box(p, 20, tipY + dir * 4, 22, tipY + dir * 9, arrow);
    return p;
}

// --- Furniture and fixtures ---------------------------------------------------

Picture Altar() {
    Picture p = StoneFloor();
    Box(p, 4, 6, 27, 20, Black);
    Box(p, 3, 5, 26, 19, LightGray);
    Box(p, 3, 5, 26, 5, White);
    Box(p, 12, 5, 17, 19, LightRed);
    Box(p, 5, 7, 6, 10, White);
    Box(p, 23, 7, 24, 10, White);
    Dot(p, 5, 6, Yellow);
    Dot(p, 24, 6, Yellow);
    return p;
}

Picture Fountain() {
    Picture p = StoneFloor();
    Disc(p, 15, 13, 11, Black);
    Disc(p, 14, 12, 11, LightGray);
    Disc(p, 14, 12, 9, Blue);
    Line(p, 7, 10, 9, 9, LightBlue);
    Line(p, 17, 17, 20, 16, LightBlue);
    Line(p, 18, 7, 20, 8, LightBlue);
    Disc(p, 14, 12, 2, LightCyan);
    Dot(p, 14, 12, White);
    return p;
}

Picture Table() {
    Picture p = StoneFloor();
    Box(p, 5, 7, 27, 20, Black);
    Box(p, 3, 5, 25, 18, Brown);
    Frame(p, 3, 5, 25, 18, Black);
    Box(p, 4, 6, 24, 6, Yellow);
    Disc(p, 9, 11, 2, White);
    Disc(p, 19, 12, 2, White);
    Dot(p, 9, 11, LightGray);
    Dot(p, 19, 12, LightGray);
    return p;
}

Picture Bed() {
    Picture p = WoodFloor();
    Box(p, 4, 2, 26, 23, Black);
    Box(p, 3, 1, 25, 22, Brown);
    Box(p, 5, 3, 23, 8, White);
    Box(p, 5, 9, 23, 20, Blue);
    Box(p, 5, 9, 23, 9, LightBlue);
    for (int x = 7; x < 23; x += 4) {
        Box(p, x, 12, x + 1, 12, LightBlue);
        Box(p, x + 2, 16, x + 3, 16, LightBlue);
    }
    return p;
}

Picture Barrel() {
    Picture p = StoneFloor();
    Disc(p, 16, 14, 10, Black);
    Disc(p, 15, 12, 10, Brown);
    EllipseEdge(p, 15, 12, 10, 10, Black);
    EllipseEdge(p, 15, 12, 8, 8, DarkGray);
    EllipseEdge(p, 15, 12, 5, 5, DarkGray);
    Box(p, 8, 12, 22, 12, Black);
    Dot(p, 11, 7, Yellow);
    return p;
}

// A trapdoor pit: a black hole with a broken stone rim.
Picture Pit() {
    Picture p = StoneFloor();
    Ellipse(p, 15, 12, 12, 9, LightGray);
    Ellipse(p, 15, 13, 11, 8, Black);
    Ellipse(p, 15, 11, 11, 8, DarkGray);
    Ellipse(p, 15, 12, 10, 7, Black);
    Speckle(p, 131, 30, LightGray, DarkGray);
    return p;
}

Picture Spikes() {
    Picture p = StoneFloor();
    for (int row = 0; row < 3; ++row) {
        const int y = 3 + row * 8;
        const int shift = row % 2 == 0 ? 0 : 4;
        for (int x = 3 + shift; x < TileWidth - 2; x += 8) {
            Line(p, x - 2, y + 5, x, y, LightGray);
            Line(p, x, y, x + 2, y + 5, Black);
            Box(p, x - 1, y + 3, x + 1, y + 5, LightGray);
            Dot(p, x, y, White);
            Box(p, x - 2, y + 6, x + 2, y + 6, Black);
        }
    }
    return p;
}

Picture Statue() {
    Picture p = StoneFloor();
    Box(p, 5, 3, 26, 24, Black);
    Box(p, 4, 2, 25, 22, DarkGray);
    Frame(p, 4, 2, 25, 22, LightGray);
    Ellipse(p, 15, 16, 7, 5, LightGray);
    Disc(p, 15, 8, 4, White);
    Line(p, 8, 13, 5, 6, LightGray);
    Line(p, 22, 13, 25, 6, LightGray);
    Dot(p, 14, 8, DarkGray);
    Dot(p, 16, 8, DarkGray);
    return p;
}

Picture Throne() {
    Picture p = Carpet();
    Box(p, 6, 2, 25, 24, Black);
    Box(p, 5, 1, 24, 22, Yellow);
    Box(p, 8, 5, 21, 20, Red);
    Box(p, 8, 5, 21, 6, LightRed);
    Box(p, 5, 1, 24, 3, Brown);
    Dot(p, 9, 2, LightRed);
    Dot(p, 14, 2, LightCyan);
    Dot(p, 20, 2, LightRed);
    return p;
}

Picture Web() {
    Picture p = StoneFloor();
    // Threads from the top-left corner, crossed by rings of thread.
    const std::array<std::array<int, 2>, 5> ends = {
        {{29, 2}, {29, 12}, {24, 24}, {13, 24}, {2, 24}}};
    for (const auto& e : ends) {
        Line(p, 0, 0, e[0], e[1], White);
    }
    for (int r = 8; r <= 24; r += 8) {
        for (int i = 0; i + 1 < int(ends.size()); ++i) {
            const int ax = ends[i][0] * r / 28;
            const int ay = ends[i][1] * r / 28;
            const int bx = ends[i + 1][0] * r / 28;
            const int by = ends[i + 1][1] * r / 28;
            Line(p, ax, ay, bx, by, LightGray);
        }
    }
    Disc(p, 20, 15, 2, Black);
    Dot(p, 20, 15, LightRed);
    return p;
}

// --- Items, each lying on a stone floor ---------------------------------------

Picture Chest() {
    Picture p = StoneFloor();
    Box(p, 5, 7, 27, 22, Black);
    Box(p, 4, 6, 25, 20, Brown);
    Box(p, 4, 6, 25, 10, Yellow);
    Box(p, 4, 11, 25, 11, Black);
    Box(p, 4, 6, 5, 20, Yellow);
    Box(p, 24, 6, 25, 20, Yellow);
    Box(p, 13, 10, 16, 14, LightGray);
    Dot(p, 14, 12, Black);
    Dot(p, 15, 12, Black);
    return p;
}

Picture Key() {
    Picture p = StoneFloor();
    Disc(p, 8, 12, 5, Yellow);
    Disc(p, 8, 12, 2, DarkGray);
    Box(p, 12, 11, 26, 13, Yellow);
    Box(p, 21, 14, 22, 17, Yellow);
    Box(p, 25, 14, 26, 18, Yellow);
    Box(p, 12, 14, 26, 14, Brown);
    Dot(p, 6, 9, White);
    return p;
}

// A round flask of red potion with a flat foot, a glass neck and a cork.
Picture Potion() {
    Picture p = StoneFloor();
    Disc(p, 16, 16, 7, Black);
    Box(p, 8, 15, 22, 22, Red);
    Disc(p, 15, 15, 7, LightRed);
    Box(p, 13, 3, 17, 9, LightGray);
    Box(p, 13, 1, 17, 3, Brown);
    Box(p, 12, 8, 18, 8, White);
    Dot(p, 12, 12, White);
    Dot(p, 11, 13, White);
    EllipseEdge(p, 15, 15, 7, 7, Black);
    return p;
}

Picture Gold() {
    Picture p = StoneFloor();
    const std::array<std::array<int, 2>, 6> coins = {{
        {8, 17},
        {15, 19},
        {22, 17},
        {11, 12},
        {19, 12},
        {15, 7},
    }};
    for (const auto& c : coins) {
        Ellipse(p, c[0] + 1, c[1] + 1, 4, 3, Black);
        Ellipse(p, c[0], c[1], 4, 3, Yellow);
        EllipseEdge(p, c[0], c[1], 4, 3, Brown);
        Dot(p, c[0] - 1, c[1] - 1, White);
    }
    return p;
}

Picture Sword() {
    Picture p = StoneFloor();
    Line(p, 7, 20, 26, 2, Black);
    Line(p, 6, 19, 25, 1, White);
    Line(p, 7, 19, 25, 2, LightGray);
    Line(p, 5, 18, 24, 0, LightGray);
    Line(p, 3, 14, 11, 22, Yellow);
    Line(p, 3, 15, 10, 22, Brown);
    Line(p, 2, 24, 6, 20, Brown);
    Dot(p, 2, 24, Yellow);
    return p;
}

Picture Shield() {
    Picture p = StoneFloor();
    // A kite shield: a flat top narrowing to a point.
    for (int y = 2; y <= 23; ++y) {
        const int half = y < 12 ? 10 : 10 - (y - 12) * 10 / 11;
        Box(p, 15 - half + 1, y + 1, 15 + half + 1, y + 1, Black);
        Box(p, 15 - half, y, 15 + half, y, Yellow);
        if (half > 2) {
            Box(p, 15 - half + 2, y, 15 + half - 2, y, Blue);
        }
    }
    Box(p, 14, 3, 16, 21, White);
    Box(p, 7, 8, 23, 10, White);
    return p;
}

Picture Scroll() {
    Picture p = StoneFloor();
    Box(p, 6, 6, 25, 20, Black);
    Box(p, 5, 5, 24, 19, White);
    Box(p, 3, 3, 26, 6, Yellow);
    Box(p, 3, 18, 26, 21, Yellow);
    Box(p, 3, 6, 26, 6, Brown);
    Box(p, 3, 21, 26, 21, Brown);
    for (int y = 9; y <= 15; y += 3) {
        Box(p, 8, y, 21, y, DarkGray);
    }
    Dot(p, 18, 15, LightRed);
    return p;
}

Picture Bones() {
    Picture p = StoneFloor();
    Line(p, 4, 21, 26, 14, LightGray);
    Line(p, 4, 15, 26, 22, LightGray);
    Disc(p, 4, 21, 1, White);
    Disc(p, 26, 14, 1, White);
    Disc(p, 4, 15, 1, White);
    Disc(p, 26, 22, 1, White);
    Disc(p, 16, 9, 6, Black);
    Disc(p, 15, 8, 6, White);
    Box(p, 12, 13, 18, 15, White);
    Box(p, 12, 7, 13, 9, Black);
    Box(p, 17, 7, 18, 9, Black);
    Dot(p, 15, 11, Black);
    return p;
}

Picture Ring() {
    Picture p = StoneFloor();
    Disc(p, 16, 15, 7, Black);
    Disc(p, 15, 14, 7, Yellow);
    Disc(p, 15, 14, 4, DarkGray);
    Disc(p, 15, 6, 3, LightCyan);
    Dot(p, 14, 5, White);
    EllipseEdge(p, 15, 14, 7, 7, Brown);
    return p;
}

// --- The outside and the cursor -------------------------------------------------

// Beyond the map's edge: black with a faint dark blue diagonal hatch, plainly
// not part of any level.
Picture Outside() {
    Picture p;
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            if ((x + y) % 6 == 0) {
                Dot(p, x, y, Blue);
            }
        }
    }
    return p;
}

// Put with XORPut, white turns every colour into its opposite: a line one
// pixel wide round the cell with corners two pixels thick. Under it every map
// tile is black, blue or red (see Legible), so the cursor shows white, yellow
// or light cyan. The inside is colour 0, so the tile and its number show
// through unchanged.
Picture Cursor() {
    Picture p;
    const int right = TileWidth - 1;
    const int bottom = TileHeight - 1;
    Frame(p, 0, 0, right, bottom, White);
    const int arm = 7;    // length of a corner mark
    const int heavy = 1;  // its thickness less one
    Box(p, 0, 0, arm, heavy, White);
    Box(p, 0, 0, heavy, arm - 1, White);
    Box(p, right - arm, 0, right, heavy, White);
    Box(p, right - heavy, 0, right, arm - 1, White);
    Box(p, 0, bottom - heavy, arm, bottom, White);
    Box(p, 0, bottom - arm + 1, heavy, bottom, White);
    Box(p, right - arm, bottom - heavy, right, bottom, White);
    Box(p, right - heavy, bottom - arm + 1, right, bottom, White);
    return p;
}

// --- Legibility ---------------------------------------------------------------

// A colour that white, yellow and light cyan stand out on at 3:1 or more: the
// light colours turned to darker ones of their kind.
std::uint8_t Dim(std::uint8_t c) {
    switch (c) {
    case Cyan:
    case LightCyan: return Blue;
    case LightGray:
    case White: return DarkGray;
    case LightGreen: return Green;
    case LightMagenta: return Magenta;
    case LightRed: return Red;
    case Yellow: return Brown;
    default: return c;
    }
}

// Whether (x, y) lies within `reach` pixels (across or down) of the cursor's line.
bool NearCursor(const Picture& cursor, int x, int y, int reach) {
    for (int qy = std::max(0, y - reach); qy <= std::min(TileHeight - 1, y + reach); ++qy) {
        for (int qx = std::max(0, x - reach); qx <= std::min(TileWidth - 1, x + reach); ++qx) {
            if (At(cursor, qx, qy) != 0) return true;
        }
    }
    return false;
}

// A map tile made legible under the cursor and the cell's number. Where the
// cursor's line falls it is black, blue or red, which the cursor turns into
// white, yellow or light cyan (a blue or red edge is kept, so that water,
// lava and brick join up; any other colour becomes black); for two pixels
// inside that it is dimmed, so that the line stands out; and it is dimmed
// where a one-digit number stands (with a pixel round it), so that the white
// digit does.
Picture Legible(Picture p) {
    const Picture cursor = Cursor();
    const int labelLeft = editor::LabelOffset - 1;
    const int labelRight = editor::LabelOffset + platform::SmallFontAdvance - 1 + 1;
    const int labelTop = editor::LabelOffset - 1;
    const int labelBottom = editor::LabelOffset + platform::SmallFontHeight + 1;
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            const bool label =
                x >= labelLeft && x <= labelRight && y >= labelTop && y <= labelBottom;
            const std::uint8_t c = At(p, x, y);
            if (At(cursor, x, y) != 0) {
                Dot(p, x, y, c == Blue || c == Red ? c : std::uint8_t(Black));
            } else if (label || NearCursor(cursor, x, y, 2)) {
                Dot(p, x, y, Dim(c));
            }
        }
    }
    return p;
}

// --- The tile list ----------------------------------------------------------------

// --- The tile set ----------------------------------------------------------------

// One tile of the sample: its number, the file the tile list names for it,
// the character that stands for it in the level below, and its picture.
struct SampleTile {
    int Number;  // the tile list's line Number + 10 names its file
    const char* FileName;
    char MapCharacter;  // ' ' for the two tiles no map cell holds
    bool Wall;          // rooms end at it
    Picture Image;
};

// Every listed tile in the tile list's order, from -9 to the cursor, 35.
std::vector<SampleTile> TileSet() {
    return {
        {-9, "CHEST.TIL", 'c', false, Legible(Chest())},
        {-8, "KEY.TIL", 'k', false, Legible(Key())},
        {-7, "POTION.TIL", 'p', false, Legible(Potion())},
        {-6, "GOLD.TIL", '$', false, Legible(Gold())},
        {-5, "SWORD.TIL", '/', false, Legible(Sword())},
        {-4, "SHIELD.TIL", ')', false, Legible(Shield())},
        {-3, "SCROLL.TIL", '?', false, Legible(Scroll())},
        {-2, "BONES.TIL", 'x', false, Legible(Bones())},
        {-1, "RING.TIL", '=', false, Legible(Ring())},
        {0, "OUTSIDE.TIL", ' ', false, Outside()},
        {1, "STONEFLR.TIL", '.', false, Legible(StoneFloor())},
        {2, "WOODFLR.TIL", ',', false, Legible(WoodFloor())},
        {3, "GRASS.TIL", '"', false, Legible(Grass())},
        {4, "DIRT.TIL", ':', false, Legible(Dirt())},
        {5, "CARPET.TIL", '_', false, Legible(Carpet())},
        {6, "CHECKER.TIL", ';', false, Legible(CheckerFloor())},
        {7, "SAND.TIL", 's', false, Legible(Sand())},
        {8, "RUBBLE.TIL", 'r', false, Legible(Rubble())},
        {9, "BRIDGE.TIL", 'H', false, Legible(Bridge())},
        {10, "BRICK.TIL", 'B', true, Legible(BrickWall())},
        {11, "ROCK.TIL", '#', true, Legible(RockWall())},
        {12, "WOODWALL.TIL", 'P', true, Legible(WoodWall())},
        {13, "PILLAR.TIL", 'I', false, Legible(Pillar())},
        {14, "TREE.TIL", 'T', false, Legible(Tree())},
        {15, "BUSH.TIL", 'b', false, Legible(Bush())},
        {16, "WATER.TIL", '~', false, Legible(Water())},
        {17, "DEEPWATR.TIL", 'W', false, Legible(DeepWater())},
        {18, "LAVA.TIL", '%', false, Legible(Lava())},
        {19, "SWAMP.TIL", 'm', false, Legible(Swamp())},
        {20, "DOOR.TIL", '+', false, Legible(Door())},
        {21, "DOOROPEN.TIL", 'O', false, Legible(OpenDoor())},
        {22, "GATE.TIL", '|', false, Legible(Gate())},
        {23, "STAIRSUP.TIL", '<', false, Legible(Stairs(true))},
        {24, "STAIRSDN.TIL", '>', false, Legible(Stairs(false))},
        {25, "ALTAR.TIL", 'A', false, Legible(Altar())},
        {26, "FOUNTAIN.TIL", 'F', false, Legible(Fountain())},
        {27, "TABLE.TIL", 't', false, Legible(Table())},
        {28, "BED.TIL", 'z', false, Legible(Bed())},
        {29, "BARREL.TIL", 'o', false, Legible(Barrel())},
        {30, "PIT.TIL", 'v', false, Legible(Pit())},
        {31, "SPIKES.TIL", '^', false, Legible(Spikes())},
        {32, "STATUE.TIL", 'S', false, Legible(Statue())},
        {33, "THRONE.TIL", 'h', false, Legible(Throne())},
        {34, "WEB.TIL", 'w', false, Legible(Web())},
        {35, "CURSOR.TIL", ' ', false, Cursor()},
    };
}

// --- The sample map -------------------------------------------------------------

// The level, one character per cell, row 1 at the top.
constexpr int LevelWidth = 40;
constexpr int LevelHeight = 30;
constexpr std::array<std::string_view, LevelHeight> Level = {
    "########################################",
    "#BBBBBBBBBB##BBBBBBBBBB##sssssssssssss##",
    "#B<......IB##Bzz,,,,,cB#sss~~~~~~~~~~~s#",
    "#B........B##B,,,,tt,,B#sss~~~~~~~~~~~s#",
    "#B...F....+::O,,,,,,,,+:sss~~~WWWWWW~~s#",
    "#B........B##B,,,,,,,,B#sss~~~WWWWWW~~s#",
    "#B........B##B/,,,,,,oB#ssHHHHHHHHHHHHs#",
    "#Boo.....IB##BBBBBBBBBB#sss~~~WWWWWW~~s#",
    "#BBBB+BBBBB#############sss~~~WWWWWW~~s#",
    "#####:#rr~~r############sss~~~~~~~~~~~s#",
    "#####^:r~~~x###rrrrrrr##sss~~~~~~~~~~~s#",
    "#####:#rr~rp##rrr%%%%rr#sksssssssssssss#",
    "#BBBB+BBBBBB##rr%%%%%%r##sssssssssssss##",
    "#BS;;;A;;;SB##rr%%pr%%r####:############",
    "#B;I;;;;;I;B##rr%%rr%%r:::::############",
    "#B;;;;;;;;;+::rr%%%%%%r#################",
    "#B;;;;;;;;;B##rr%%%%%%r######BBBBBBBBBB#",
    "#B;I;;;;;I;B###rrrrrrr#######Bw......wB#",
    "#B;;;;?;;;;B#######:#########B........B#",
    "#BBBB+BBBBBB#######:#########B.....$..B#",
    "#####:##########BBB+BBBBBBBB#B.......=B#",
    "#PPPPOPPPPPPPP##B___$h$____B#B...vv...B#",
    "#P\"\"\"\"\"T\"\"\"\"\"P##B__________B#B....c...B#",
    "#P\"T\"\"\"\"\"\"\"\"\"P##B_I______I_B#B........B#",
    "#P\"\"\"\"mmm\"\"T\"O::+__________+^|........B#",
    "#P\"\"\"\"m~m\"\"\"\"P##B__________B#B..x.....B#",
    "#P\"\"b\"mmm\"\"\"bP##B_I______I_B#B......>.B#",
    "#P\"\"\"\"\"\"\"b\"\"\"P##B__________B#B)..k....B#",
    "#PPPPPPPPPPPPP##BBBBBBBBBBBB#BBBBBBBBBB#",
    "########################################",
};

// The row of the tile that `c` stands for in the level.
const SampleTile& TileOf(const std::vector<SampleTile>& set, char c) {
    for (const SampleTile& tile : set) {
        if (tile.MapCharacter == c && c != ' ') return tile;
    }
    std::fprintf(stderr, "make-sample: no tile for '%c' in the level\n", c);
    std::exit(1);
}

// The rooms: every cell inside the rectangle that is not wall gets the number.
struct RoomArea {
    int Number;
    int X0, Y0, X1, Y1;
};
constexpr std::array<RoomArea, 9> Rooms = {{
    {1, 3, 3, 10, 8},     // entry hall
    {2, 15, 3, 22, 7},    // guard room
    {3, 25, 2, 39, 13},   // the lake cave
    {4, 3, 14, 11, 19},   // shrine
    {5, 14, 11, 23, 18},  // lava cave
    {6, 3, 23, 13, 28},   // garden
    {7, 17, 22, 27, 28},  // throne hall
    {8, 31, 18, 38, 28},  // vault
    {9, 8, 10, 12, 12},   // flooded cellar
}};

struct Trap {
    int X, Y, Number;
};
constexpr std::array<Trap, 9> Traps = {{
    {6, 11, 1},   // spikes in the passage below the entry hall
    {29, 25, 1},  // spikes before the vault gate
    {34, 22, 2},  // the pits of the vault
    {35, 22, 2},
    {35, 23, 3},  // a trapped chest
    {31, 18, 4},  // webs
    {38, 18, 4},
    {19, 14, 5},  // the potion on the lava island
    {22, 3, 3},   // the guards' chest
}};

map::MapGrid SampleMap(const std::vector<SampleTile>& set) {
    map::MapGrid grid;
    grid.MapWidth = LevelWidth;
    grid.MapHeight = LevelHeight;
    for (int y = 1; y <= LevelHeight; ++y) {
        if (Level[y - 1].size() != std::size_t(LevelWidth)) {
            std::fprintf(stderr, "make-sample: level row %d is not %d cells wide\n", y, LevelWidth);
            std::exit(1);
        }
        for (int x = 1; x <= LevelWidth; ++x) {
            map::SetCell(grid.TileLayer, x, y, TileOf(set, Level[y - 1][x - 1]).Number);
        }
    }
    for (const RoomArea& room : Rooms) {
        for (int y = room.Y0; y <= room.Y1; ++y) {
            for (int x = room.X0; x <= room.X1; ++x) {
                if (!TileOf(set, Level[y - 1][x - 1]).Wall) {
                    map::SetCell(grid.RoomLayer, x, y, room.Number);
                }
            }
        }
    }
    for (const Trap& trap : Traps) {
        map::SetCell(grid.TrapLayer, trap.X, trap.Y, trap.Number);
    }
    return grid;
}

// --- Output -----------------------------------------------------------------------

void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    if (const int error = platform::WriteWholeFile(name, bytes); error != 0) {
        std::fprintf(stderr, "make-sample: cannot write %s (DOS error %d)\n", name.c_str(), error);
        std::exit(1);
    }
}

std::vector<std::uint8_t> TileFileBytes(const Picture& picture) {
    std::vector<std::uint8_t> bytes(2 + picture.Pixels.size());
    bytes[0] = TileWidth;
    bytes[1] = TileHeight;
    std::copy(picture.Pixels.begin(), picture.Pixels.end(), bytes.begin() + 2);
    return bytes;
}

}  // namespace

int main() {
    const std::vector<SampleTile> tiles = TileSet();
    std::vector<std::uint8_t> list;
    int expected = tiles::FirstTile;
    for (const SampleTile& tile : tiles) {
        if (tile.Number != expected++) {
            std::fprintf(stderr, "make-sample: %s is not listed at its tile number\n",
                         tile.FileName);
            return 1;
        }
        Write(tile.FileName, TileFileBytes(tile.Image));
        list.insert(list.end(), tile.FileName,
                    tile.FileName + std::string_view(tile.FileName).size());
        list.push_back('\r');
        list.push_back('\n');
    }
    Write("GRAPHIC.GAM", list);
    Write("SAMPLE.MAP", map::FormatMapFile(SampleMap(tiles)));
    std::printf("make-sample: wrote GRAPHIC.GAM, %zu tile files and SAMPLE.MAP\n", tiles.size());
    return 0;
}
