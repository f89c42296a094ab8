#pragma once
// The graphics device: the EGA screen of 640 x 350 pixels in 16 colours with
// two display pages, held in memory, and the BGI's operations on them: a thin
// layer for the editor over the drawing on canvases (page.h). Drawing goes
// to the active page; the visual page is what the display shows. Nothing
// here knows how the visual page reaches a screen (see display.h), nor any
// terminal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graph/page.h"

namespace platform {

constexpr int PageCount = 2;

// InitGraph arguments
constexpr int EGA = 3;
constexpr int EGAHi = 1;
// Fill patterns
constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
// Fonts and directions
constexpr int DefaultFont = 0;
constexpr int SmallFont = 2;
constexpr int HorizDir = 0;

// The display shows ShownPage; drawing on it or on the visual page is noted
// in Unshown, drawing on a page that is neither (the hidden page a new view
// is drawn on) is not: when that page is made the visual one, the rectangle
// where it differs from the shown page is added as the changes are taken.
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

// The grid on the active page with its labels as OutTextXY draws them
// (PutCellGridOn).
void PutCellGrid(const CellGrid& grid);

// The active page as a canvas to draw on with the primitives of page.h, its
// changes noted for the display as the BGI operations note theirs. Taken for
// one drawing: a later SetActivePage or SetVisualPage is not followed.
Canvas ActiveCanvas();

// Called, when set, before the device reports that it is used unopened and
// ends the run: the editor's side puts the terminal back in its own mode
// there, so that the report reads as text (the device links no console).
extern void (*BeforeGraphicsReport)();

// What the display must show again to show the visual page, when it last
// showed ShownPage as it was at the last call (the display's own bookkeeping:
// it calls this when it brings the screen up to date).
ShownChanges TakeShownChanges();

}  // namespace platform
