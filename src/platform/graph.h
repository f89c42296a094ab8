#pragma once
// The graphics device: the EGA screen of 640 x 350 pixels in 16 colours with
// two display pages, held in memory. Drawing goes to the active page; the
// visual page is what the display shows. Operations keep their BGI names.
// Nothing here knows how the visual page reaches a screen (see display.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
struct Page {
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
};

// A captured image: this header, then Width x Height colour indices row by row.
struct ImageHeader {
    std::uint16_t Width;
    std::uint16_t Height;
};

struct GraphState {
    bool Initialized = false;          // InitGraph opened the display
    bool InitAttempted = false;        // InitGraph was called
    std::string FailureReason;         // why the display did not open
    std::array<Page, PageCount> Pages{};
    int ActivePage = 0;
    int VisualPage = 0;
    std::uint8_t DrawColor = 15;       // never changed by the program
    int FillPattern = SolidFill;
    std::uint8_t FillColor = 15;
    int Font = DefaultFont;
    int Direction = HorizDir;
    int CharSize = 1;
    int CurrentX = 0;
    int CurrentY = 0;
};

extern GraphState Graph;

// --- BGI operations on the global device ---------------------------------
void InitGraph(int driver, int mode, std::string_view path);
void CloseGraph();
void SetActivePage(int page);
void SetVisualPage(int page);
void ClearDevice();
void PutPixel(int x, int y, int color);
std::size_t ImageSize(int x1, int y1, int x2, int y2);  // bytes, corners included
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int op);
void SetFillStyle(int pattern, int color);
void Bar(int x1, int y1, int x2, int y2);
void SetTextStyle(int font, int direction, int charSize);
void MoveTo(int x, int y);
void OutText(std::string_view text);
void OutTextXY(int x, int y, std::string_view text);

// --- Page-level primitives: clip to the page, never write outside it -------
void PutPixelOn(Page& page, int x, int y, int color);
void BarOn(Page& page, int x1, int y1, int x2, int y2, int color);
void GetImageFrom(const Page& page, int x1, int y1, int x2, int y2, void* bitmap);
void PutImageOn(Page& page, int x, int y, const void* bitmap, int op);

}  // namespace platform
