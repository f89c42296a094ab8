// The graphics device: the two pages, the active and visual page, the
// settings the BGI keeps between calls, and what the display has not shown;
// each operation draws through the primitives of page.h on the active page.
#include "platform/graph/graph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/display.h"
#include "platform/graph/small_font.h"
#include "platform/program_name.h"

namespace platform {

GraphState Graph;
void (*BeforeGraphicsReport)() = nullptr;

namespace {

int ClampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A program that draws on a device that never opened (or was closed) ends
// here, as the BGI ended it, with the display's own reason added so that the
// user knows what to fix. std::_Exit, as every end of a run: no static
// destructor runs in the middle of a half-done operation.
void RequireGraphics() {
    auto& g = Graph;
    if (g.Initialized) return;
    std::fflush(nullptr);
    if (BeforeGraphicsReport != nullptr) BeforeGraphicsReport();
    std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
    std::fflush(stdout);
    if (!g.FailureReason.empty()) {
        Tell("cannot open the display: " + g.FailureReason);
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

// True while drawing changes what the display must show again: on the
// visual page or the one shown, unless the whole page is to be shown anyway.
bool NotingChanges() {
    const auto& g = Graph;
    return (g.ActivePage == g.VisualPage || g.ActivePage == g.ShownPage) && !g.Unshown.Whole;
}

Canvas ActivePageCanvas() {
    auto& g = Graph;
    Canvas page(g.Pages[static_cast<std::size_t>(g.ActivePage)]);
    if (NotingChanges()) page.Changes = &g.Unshown;
    return page;
}

// The columns where two page rows differ, `first` to `last`; false when they
// are the same. Compared eight bytes at a time from each end.
bool RowDifference(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
    constexpr int Word = 8;
    static_assert(ScreenWidth % Word == 0);
    const auto differ = [a, b](int at) { return std::memcmp(a + at, b + at, Word) != 0; };
    int from = 0;
    while (from < ScreenWidth && !differ(from)) from += Word;
    if (from == ScreenWidth) return false;
    int to = ScreenWidth - Word;
    while (!differ(to)) to -= Word;
    first = from;
    while (a[first] == b[first]) ++first;
    last = to + Word - 1;
    while (a[last] == b[last]) --last;
    return true;
}

// Where two pages differ, noted into `changes`: runs of rows that differ,
// each as the rectangle of its columns; a row whose columns do not meet the
// run's starts a new one.
void NotePageDifference(const Page& a, const Page& b, ShownChanges& changes) {
    PageRect run;
    for (int y = 0; y < ScreenHeight; ++y) {
        const auto at = static_cast<std::size_t>(y) * ScreenWidth;
        int first = 0;
        int last = 0;
        const bool differs = RowDifference(&a.Pixels[at], &b.Pixels[at], first, last);
        const bool joins = differs && run.Height > 0 && first <= run.X + run.Width && last >= run.X;
        if (joins) {
            const int right = std::max(run.X + run.Width, last + 1);
            run.X = std::min(run.X, first);
            run.Width = right - run.X;
            ++run.Height;
            continue;
        }
        NoteShownChange(changes, run);
        run = differs ? PageRect{first, y, last - first + 1, 1} : PageRect{};
    }
    NoteShownChange(changes, run);
}

// Both pages clear and every setting as a fresh InitGraph leaves it.
void ResetDevice() {
    auto& g = Graph;
    for (Page& page : g.Pages) page.Pixels.fill(0);
    g.ActivePage = 0;
    g.VisualPage = 0;
    g.DrawColor = 15;
    g.FillPattern = SolidFill;
    g.FillColor = 15;
    g.Font = DefaultFont;
    g.Direction = HorizDir;
    g.CharSize = 1;
    g.CurrentX = 0;
    g.CurrentY = 0;
    g.Unshown = ShownChanges{};
    g.ShownPage = 0;
}

}  // namespace

// --- What the display has not shown -----------------------------------------

ShownChanges TakeShownChanges() {
    auto& g = Graph;
    if (g.VisualPage != g.ShownPage && !g.Unshown.Whole) {
        NotePageDifference(g.Pages[static_cast<std::size_t>(g.VisualPage)],
                           g.Pages[static_cast<std::size_t>(g.ShownPage)], g.Unshown);
    }
    ShownChanges taken = g.Unshown;
    g.Unshown.Whole = false;
    g.Unshown.Count = 0;
    g.ShownPage = g.VisualPage;
    return taken;
}

// --- BGI operations on the global device ------------------------------------

void InitGraph([[maybe_unused]] int driver, [[maybe_unused]] int mode,
               [[maybe_unused]] std::string_view path) {
    auto& g = Graph;
    g.InitAttempted = true;
    if (!g.Initialized) {
        std::string reason;
        if (!DisplayOpen(reason)) {
            g.FailureReason = reason.empty() ? "the display gave no reason" : reason;
            return;
        }
        g.Initialized = true;
        g.FailureReason.clear();
    }
    ResetDevice();
}

void CloseGraph() {
    auto& g = Graph;
    RequireGraphics();
    DisplayClose();
    g.Initialized = false;
}

void SetActivePage(int page) {
    auto& g = Graph;
    RequireGraphics();
    if (page >= 0 && page < PageCount) g.ActivePage = page;
}

void SetVisualPage(int page) {
    auto& g = Graph;
    RequireGraphics();
    if (page >= 0 && page < PageCount) g.VisualPage = page;
}

void ClearDevice() {
    auto& g = Graph;
    RequireGraphics();
    const Canvas page = ActivePageCanvas();
    BarOn(page, 0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);
    g.CurrentX = 0;
    g.CurrentY = 0;
}

Canvas ActiveCanvas() {
    RequireGraphics();
    return ActivePageCanvas();
}

void PutPixel(int x, int y, int color) {
    RequireGraphics();
    PutPixelOn(ActivePageCanvas(), x, y, color);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
    RequireGraphics();
    GetImageFrom(ActivePageCanvas(), x1, y1, x2, y2, bitmap);
}

void PutImage(int x, int y, const void* bitmap, int op) {
    RequireGraphics();
    PutImageOn(ActivePageCanvas(), x, y, bitmap, op);
}

void PutCellGrid(const CellGrid& grid) {
    auto& g = Graph;
    RequireGraphics();
    PutCellGridOn(ActivePageCanvas(), grid, g.DrawColor, g.CharSize);
}

void SetFillStyle(int pattern, int color) {
    auto& g = Graph;
    RequireGraphics();
    g.FillPattern = pattern;
    g.FillColor = static_cast<std::uint8_t>(color & 0x0F);
}

void Bar(int x1, int y1, int x2, int y2) {
    auto& g = Graph;
    RequireGraphics();
    // An empty fill paints the background colour; every other pattern is solid.
    const int color = g.FillPattern == EmptyFill ? 0 : g.FillColor;
    BarOn(ActivePageCanvas(), x1, y1, x2, y2, color);
}

void SetTextStyle(int font, int direction, int charSize) {
    auto& g = Graph;
    RequireGraphics();
    g.Font = font;
    g.Direction = direction;
    g.CharSize = std::clamp(charSize, TextSizeMin, TextSizeMax);
}

void MoveTo(int x, int y) {
    auto& g = Graph;
    RequireGraphics();
    g.CurrentX = x;
    g.CurrentY = y;
}

void OutText(std::string_view text) {
    auto& g = Graph;
    RequireGraphics();
    DrawSmallText(ActivePageCanvas(), g.CurrentX, g.CurrentY, text, g.CharSize, g.DrawColor);
    g.CurrentX = ClampToInt(static_cast<long long>(g.CurrentX) + SmallTextWidth(text, g.CharSize));
}

void OutTextXY(int x, int y, std::string_view text) {
    auto& g = Graph;
    RequireGraphics();
    DrawSmallText(ActivePageCanvas(), x, y, text, g.CharSize, g.DrawColor);
}

}  // namespace platform
