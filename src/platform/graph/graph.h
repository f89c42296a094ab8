#pragma once
// The graphics device: the EGA screen of 640 x 350 pixels in 16 colours with
// two display pages, held in memory. Drawing goes to the active page; the
// visual page is what the display shows. Operations keep their BGI names.
// Nothing here knows how the visual page reaches a screen (see display.h).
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
constexpr int PageCount = 2;

// InitGraph arguments
constexpr int EGA = 3;
constexpr int EGAHi = 1;
// PutImage modes
constexpr int CopyPut = 0;
constexpr int XORPut = 1;
// Fill patterns
constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
// Fonts and directions
constexpr int DefaultFont = 0;
constexpr int SmallFont = 2;
constexpr int HorizDir = 0;

// One display page: a colour index (0 to 15) per pixel, row by row from the top.
// A row is ten cache lines long, so with the page on a line's start every row
// starts on one, and fewer of the blocks that images are copied in straddle two.
struct alignas(64) Page {
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
};

// A captured image: this header, then Width x Height colour indices row by row.
struct ImageHeader {
    std::uint16_t Width;
    std::uint16_t Height;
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
// reset). The display shows ShownPage; drawing on it or on the visual page is
// noted, drawing on a page that is neither (the hidden page a new view is
// drawn on) is not: when that page is made the visual one, the rectangle
// where it differs from the shown page is added as the changes are taken.
// Rectangles that touch or overlap are merged; beyond RectsMost the new one
// joins the rectangle that grows least.
struct ShownChanges {
    static constexpr int RectsMost = 8;
    bool Whole = true;
    int Count = 0;
    std::array<PageRect, RectsMost> Rects{};
};

struct GraphState {
    bool Initialized = false;    // InitGraph opened the display
    bool InitAttempted = false;  // InitGraph was called
    std::string FailureReason;   // why the display did not open
    std::array<Page, PageCount> Pages{};
    int ActivePage = 0;
    int VisualPage = 0;
    std::uint8_t DrawColor = 15;  // never changed by the program
    int FillPattern = SolidFill;
    std::uint8_t FillColor = 15;
    int Font = DefaultFont;
    int Direction = HorizDir;
    int CharSize = 1;
    int CurrentX = 0;
    int CurrentY = 0;
    ShownChanges Unshown;  // what the display has not shown yet
    int ShownPage = 0;     // the visual page when the display last took Unshown
};

extern GraphState Graph;

// --- BGI operations on the global device ---------------------------------
// Every operation but InitGraph and ImageSize needs an open device: on one
// that never opened, or was closed, it writes "BGI Error: Graphics not
// initialized (use InitGraph)" on standard output, the display's reason for
// failing (if it gave one) on standard error, and ends the program with exit
// code 1. Colours are kept as their low 4 bits, as the EGA's four planes do.

// Opens the display (there is only the EGA in its 640 x 350 mode, so the
// arguments choose nothing) and clears both pages. A display that does not
// open is not reported here; the next operation reports it. On an open
// device it clears the pages and settings again.
void InitGraph(int driver, int mode, std::string_view path);
void CloseGraph();             // closes the display; InitGraph may open it again
void SetActivePage(int page);  // 0 or 1; any other page keeps the one set before
void SetVisualPage(int page);  // 0 or 1; any other page keeps the one set before
void ClearDevice();            // active page to colour 0, current position to (0, 0)
void PutPixel(int x, int y, int color);
std::size_t ImageSize(int x1, int y1, int x2, int y2);  // bytes, corners included
// Captures the rectangle, corners included, into `bitmap` (ImageSize bytes).
// Parts off the page read as colour 0. A side of 0 or less gives an empty
// image; a side is at most 65535 pixels.
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
// Draws an image with its top-left pixel at (x, y): XORPut combines by
// exclusive or, any other mode replaces the pixels as CopyPut does.
void PutImage(int x, int y, const void* bitmap, int op);
void SetFillStyle(int pattern, int color);  // EmptyFill paints colour 0; other patterns are solid
void Bar(int x1, int y1, int x2, int y2);   // corners included, in either order; no outline
// Every font is drawn in the small font (small_font.h) and every direction
// left to right; the size is clamped to 1 to 10.
void SetTextStyle(int font, int direction, int charSize);
void MoveTo(int x, int y);
void OutText(std::string_view text);  // at the current position, which moves past the text
void OutTextXY(int x, int y, std::string_view text);  // at (x, y); the current position stays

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

// A grid of cells on the active page, as the map view draws its page: cell
// (c, r) of Columns x Rows (from 0) has its top-left pixel at
// (X + c * CellWidth, Y + r * CellHeight), its image Images[c * Rows + r] and,
// when Labels is given, its label Labels->Texts[LabelOf[c * Rows + r]] at
// (Labels->LabelX, LabelY) from that corner.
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

// Draws the grid: the page (and what the display is told changed) is what
// putting each cell's image with CopyPut and then OutTextXY of its label
// gives, column by column from the left, each from the top. When every image
// has the cell's size, the grid lies on the page and every label stays inside
// its cell at size 3, no two cells meet, and the grid is drawn row by row
// across (the stores stream), the labels' ink put with the pixels under it;
// otherwise in that order, one PutImage and OutTextXY at a time. A grid
// whose images or label indices are not Columns * Rows, or with an index
// that names no text, draws nothing.
void PutCellGrid(const CellGrid& grid);

// What the display must show again to show the visual page, when it last
// showed ShownPage as it was at the last call (the display's own bookkeeping:
// it calls this when it brings the screen up to date).
ShownChanges TakeShownChanges();

// `rect` of the visual page as changed, clipped to the page (an empty one is
// no change). Exposed for the tests of the merging.
void NoteShownChange(ShownChanges& changes, PageRect rect);

// --- Page-level primitives: clip to the page, never write outside it -------
void PutPixelOn(Page& page, int x, int y, int color);
void BarOn(Page& page, int x1, int y1, int x2, int y2, int color);
void GetImageFrom(const Page& page, int x1, int y1, int x2, int y2, void* bitmap);
void PutImageOn(Page& page, int x, int y, const void* bitmap, int op);

}  // namespace platform
