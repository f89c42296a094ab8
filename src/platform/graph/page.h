#pragma once
// Pages and what is drawn on them. A canvas is the page a primitive draws on,
// passed to it as Doom's V_DrawPatch takes its screen: one of the device's
// two 640 x 350 pages, a picture of any size a program holds, or a rectangle
// of either. Images keep the layout GetImage captures and PutImage puts.
// Nothing here knows of the device's pages or of a display (graph.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 350;

// PutImage modes
constexpr int CopyPut = 0;
constexpr int XORPut = 1;

// One display page: a colour index (0 to 15) per pixel, row by row from the top.
// A row is ten cache lines long, so with the page on a line's start every row
// starts on one, and fewer of the blocks that images are copied in straddle two.
struct alignas(64) Page {
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
};

// A rectangle of pixels on a page: Width x Height from (X, Y).
struct PageRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// What the display has not shown yet: the rectangles of the page drawn on
// since the display last took them, or the whole page (after the device was
// reset). Rectangles that touch or overlap are merged; beyond RectsMost the
// new one joins the rectangle that grows least.
struct ShownChanges {
    static constexpr int RectsMost = 8;
    bool Whole = true;
    int Count = 0;
    std::array<PageRect, RectsMost> Rects{};
};

// `rect` of a 640 x 350 page as changed, clipped to the page (an empty one is
// no change).
void NoteShownChange(ShownChanges& changes, PageRect rect);

// A page to draw on: Width x Height colour indices, row by row from the top,
// Stride bytes from one row's start to the next. It holds no pixels of its
// own. When Changes is set (the device's visual page), every drawing notes
// there the rectangle it may have changed; the canvas is then a whole
// 640 x 350 page.
struct Canvas {
    std::uint8_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    ShownChanges* Changes = nullptr;

    Canvas() = default;
    Canvas(std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride)
        : Pixels(pixels), Width(width), Height(height), Stride(stride) {}
    // A whole display page, its changes not noted.
    Canvas(Page& page) : Canvas(page.Pixels.data(), ScreenWidth, ScreenHeight, ScreenWidth) {}
};

// The part `rect` of `canvas` (clipped to it) as a canvas of its own, (0, 0)
// at the rectangle's top left; its changes are not noted.
Canvas CanvasPart(Canvas canvas, PageRect rect);

// --- Images ------------------------------------------------------------------
// An image: this header, then Width x Height colour indices row by row.
struct ImageHeader {
    std::uint16_t Width;
    std::uint16_t Height;
};

// Bytes of the image of the rectangle from (x1, y1) to (x2, y2), corners
// included; a side of 0 or less is empty, a side is at most 65535 pixels.
std::size_t ImageSize(int x1, int y1, int x2, int y2);

// The header of `image`, and where its pixels start.
ImageHeader HeaderOf(const void* image);
std::uint8_t* ImagePixels(void* image);
const std::uint8_t* ImagePixels(const void* image);

// Writes the header of a width x height image (each side at most 65535) at
// the start of `image`, which holds ImageSize(0, 0, width - 1, height - 1)
// bytes: the one place an image's layout is written.
void SetImageHeader(void* image, int width, int height);

// A new width x height image, every pixel `color`.
std::vector<std::uint8_t> NewImage(int width, int height, std::uint8_t color);

// --- Primitives: each clips to the canvas and never writes outside it --------
// Colours are kept as their low 4 bits, as the EGA's four planes do.
void PutPixelOn(Canvas page, int x, int y, int color);
void BarOn(Canvas page, int x1, int y1, int x2, int y2, int color);  // corners included
// Captures the rectangle, corners included, into `bitmap` (ImageSize bytes).
// Parts off the canvas read as colour 0.
void GetImageFrom(Canvas page, int x1, int y1, int x2, int y2, void* bitmap);
// Draws an image with its top-left pixel at (x, y): XORPut combines by
// exclusive or, any other mode replaces the pixels as CopyPut does.
void PutImageOn(Canvas page, int x, int y, const void* bitmap, int op);

// Labels drawn once: texts made into the ink the small font puts at size 3,
// so that a grid's labels are put with its cells' pixels instead of stroke
// by stroke. Text t drawn at (LabelX, 0) of a cell inks the pixels whose
// bytes are 0xFF in its mask: LabelInkRows rows of LabelInkWidth bytes from
// the cell's left edge, starting at Masks[t * LabelInkBytes]; ink beyond
// LabelInkWidth is not in the mask.
constexpr int LabelInkWidth = 32;
constexpr int LabelInkRows = 7;
constexpr std::size_t LabelInkBytes = LabelInkWidth * LabelInkRows;

struct LabelInks {
    int LabelX = 0;
    std::vector<std::string> Texts;
    std::vector<std::uint8_t> Masks;
};

LabelInks MakeLabelInks(std::span<const std::string_view> texts, int labelX);

// A grid of cells, as the map view draws its page: cell (c, r) of Columns x
// Rows (from 0) has its top-left pixel at (X + c * CellWidth, Y + r *
// CellHeight), its image Images[c * Rows + r] and, when Labels is given, its
// label Labels->Texts[LabelOf[c * Rows + r]] at (Labels->LabelX, LabelY)
// from that corner.
struct CellGrid {
    int X = 0;
    int Y = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    int Columns = 0;
    int Rows = 0;
    std::span<const void* const> Images;     // Columns * Rows images
    const LabelInks* Labels = nullptr;       // none, or the texts the labels are
    std::span<const std::uint16_t> LabelOf;  // with Labels, Columns * Rows indices of texts
    int LabelY = 0;
};

// Draws the grid with its labels in colour `ink` at text size `textSize`:
// the canvas (and the changes noted) is what putting each cell's image with
// CopyPut and then drawing its label in the small font gives, column by
// column from the left, each from the top. When every image has the cell's
// size, the grid lies on the canvas and every label stays inside its cell at
// size 3, no two cells meet, and the grid is drawn row by row across (the
// stores stream), the labels' ink put with the pixels under it; otherwise in
// that order, one image and label at a time. A grid whose images or label
// indices are not Columns * Rows, or with an index that names no text, draws
// nothing.
void PutCellGridOn(Canvas page, const CellGrid& grid, int ink, int textSize);

}  // namespace platform
