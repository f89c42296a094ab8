// The graphics device: page primitives, and the BGI operations that bind the
// global device and draw on its active page.
#include "platform/graph/graph.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/console/console.h"
#include "platform/display.h"
#include "platform/graph/pixel_rows.h"
#include "platform/graph/small_font.h"
#include "platform/run_error.h"

namespace platform {

GraphState Graph;

namespace {

// Pixels from `from` to `to`, both included: 0 when `to` lies before `from`,
// and no more than an image header can hold.
int Extent(int from, int to) {
    const long long n = static_cast<long long>(to) - from + 1;
    return static_cast<int>(std::clamp<long long>(n, 0, 0xFFFF));
}

std::uint8_t* ImagePixels(void* bitmap) {
    return static_cast<std::uint8_t*>(bitmap) + sizeof(ImageHeader);
}
const std::uint8_t* ImagePixels(const void* bitmap) {
    return static_cast<const std::uint8_t*>(bitmap) + sizeof(ImageHeader);
}

// The width of the map view's cells (tiles::CellWidth), the rows put most.
constexpr std::size_t CellRowLength = 30;

int ClampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A program that draws on a device that never opened (or was closed) ends
// here, as the BGI ended it, with the display's own reason added so that the
// user knows what to fix.
void RequireGraphics() {
    auto& g = Graph;
    if (g.Initialized) return;
    RestoreTerminal();
    std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
    std::fflush(stdout);
    if (!g.FailureReason.empty()) {
        Tell("cannot open the display: " + g.FailureReason);
    }
    Terminate(1);
}

Page& ActivePage() {
    auto& g = Graph;
    return g.Pages[static_cast<std::size_t>(g.ActivePage)];
}

long long Area(const PageRect& r) { return static_cast<long long>(r.Width) * r.Height; }

PageRect Union(const PageRect& a, const PageRect& b) {
    const int left = std::min(a.X, b.X);
    const int top = std::min(a.Y, b.Y);
    const int right = std::max(a.X + a.Width, b.X + b.Width);
    const int bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return {left, top, right - left, bottom - top};
}

// True when the two overlap or share an edge, so that their union is little
// more than the two.
bool Touch(const PageRect& a, const PageRect& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height &&
           b.Y <= a.Y + a.Height;
}

// True while drawing changes what the display must show again: on the
// visual page or the one shown, unless the whole page is to be shown anyway.
bool NotingChanges() {
    const auto& g = Graph;
    return (g.ActivePage == g.VisualPage || g.ActivePage == g.ShownPage) && !g.Unshown.Whole;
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

// Marks a rectangle of the active page drawn on.
void NoteDrawn(long long x, long long y, long long width, long long height) {
    auto& g = Graph;
    if (!NotingChanges()) return;
    const long long left = std::clamp<long long>(x, 0, ScreenWidth);
    const long long top = std::clamp<long long>(y, 0, ScreenHeight);
    const long long right = std::clamp<long long>(x + width, left, ScreenWidth);
    const long long bottom = std::clamp<long long>(y + height, top, ScreenHeight);
    NoteShownChange(g.Unshown,
                    PageRect{static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(right - left), static_cast<int>(bottom - top)});
}

void NoteText(int x, int y, std::string_view text) {
    if (!NotingChanges()) return;
    const PageRect bounds = SmallTextBounds(x, y, text, Graph.CharSize);
    NoteDrawn(bounds.X, bounds.Y, bounds.Width, bounds.Height);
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

// True when the grid's cells can be drawn in any order and give the page
// that drawing them one by one gives: every image exactly the cell's size
// (so no image reaches into another cell, nor leaves any of it as it was),
// the whole grid on the page, and every label inside its own cell at size 3.
bool CellsStayApart(const CellGrid& grid) {
    const long long right = grid.X + static_cast<long long>(grid.Columns) * grid.CellWidth;
    const long long bottom = grid.Y + static_cast<long long>(grid.Rows) * grid.CellHeight;
    if (grid.CellWidth < static_cast<int>(RowBlock) ||
        grid.CellWidth > static_cast<int>(CellRowMost) || grid.CellHeight <= 0 || grid.X < 0 ||
        grid.Y < 0 || right > ScreenWidth || bottom > ScreenHeight)
        return false;
    for (const void* image : grid.Images) {
        ImageHeader header;
        std::memcpy(&header, image, sizeof header);
        if (header.Width != grid.CellWidth || header.Height != grid.CellHeight) return false;
    }
    if (grid.Labels == nullptr) return true;
    if (Graph.CharSize != SmallFontUnitSize || grid.Labels->LabelX < 0 || grid.LabelY < 0 ||
        grid.LabelY + SmallFontHeight > grid.CellHeight)
        return false;
    const LabelInks& labels = *grid.Labels;
    for (const std::uint16_t text : grid.LabelOf) {
        // The last character's strokes end InkRowWidth (4) pixels after its start.
        const long long reach =
            labels.LabelX + static_cast<long long>(labels.Texts[text].size()) * SmallFontAdvance -
            (SmallFontAdvance - InkRowWidth);
        if (reach > grid.CellWidth) return false;
    }
    return true;
}

// The grid of cells that stay apart, drawn a row of cells at a time and in
// it one page row after the other across all its cells, so that the stores
// run along the page (column by column, each column's rows push out of the
// first-level cache the lines the next column shares). The rows its labels
// cross take their ink as they are copied. `Wide` chooses the 32-byte
// blocks, `FixedWidth` (when not 0) the cells' width known when built: the
// map view's 30 pixels.
template <bool Wide, std::size_t FixedWidth>
[[gnu::always_inline]] inline void PutCellRowsWith(Page& page, const CellGrid& grid,
                                                   std::uint8_t ink) {
    constexpr int ColumnsMost = ScreenWidth / static_cast<int>(RowBlock);
    // The grid's figures held in locals: a store of pixels may alias anything
    // reached through a reference, and would make them be read again.
    const std::size_t width =
        FixedWidth != 0 ? FixedWidth : static_cast<std::size_t>(grid.CellWidth);
    const int columns = grid.Columns;
    const int rows = grid.Rows;
    const int height = grid.CellHeight;
    const int inkTop = grid.Labels != nullptr ? grid.LabelY : height;
    const int inkBottom = grid.Labels != nullptr ? grid.LabelY + LabelInkRows : height;
    const std::uint8_t* const masks = grid.Labels != nullptr ? grid.Labels->Masks.data() : nullptr;
    const std::uint16_t* const labelOf = grid.LabelOf.data();
    const void* const* const images = grid.Images.data();
    std::uint8_t* line = &page.Pixels[static_cast<std::size_t>(grid.Y * ScreenWidth + grid.X)];
    for (int r = 0; r < rows; ++r) {
        std::array<const std::uint8_t*, ColumnsMost> src;
        std::array<const std::uint8_t*, ColumnsMost> inks;
        for (int c = 0; c < columns; ++c) {
            const auto cell = static_cast<std::size_t>(c * rows + r);
            src[static_cast<std::size_t>(c)] = ImagePixels(images[cell]);
            if (masks != nullptr)
                inks[static_cast<std::size_t>(c)] = masks + labelOf[cell] * LabelInkBytes;
        }
        for (int y = 0; y < height; ++y, line += ScreenWidth) {
            const auto from = static_cast<std::size_t>(y) * width;
            // A row that is not the images' last can be read past its end
            // (the next row holds CellWidth, at least RowBlock, more pixels);
            // a mask row is LabelInkWidth, CellRowMost, long.
            const bool past = Wide && y + 1 < height;
            if (y >= inkTop && y < inkBottom) {
                const auto inkFrom = static_cast<std::size_t>(y - inkTop) * LabelInkWidth;
                if (past) {
                    CopyInkedCellsAcrossWide(line, src.data(), from, inks.data(), inkFrom, columns,
                                             width, ink);
                } else {
                    CopyInkedCellsAcross(line, src.data(), from, inks.data(), inkFrom, columns,
                                         width, ink);
                }
            } else if (past) {
                CopyCellsAcrossWide(line, src.data(), from, columns, width);
            } else {
                CopyCellsAcross(line, src.data(), from, columns, width);
            }
        }
    }
}

void PutCellRowsNarrow(Page& page, const CellGrid& grid, std::uint8_t ink) {
    if (grid.CellWidth == static_cast<int>(CellRowLength)) {
        PutCellRowsWith<false, CellRowLength>(page, grid, ink);
    } else {
        PutCellRowsWith<false, 0>(page, grid, ink);
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void PutCellRowsWide(Page& page, const CellGrid& grid,
                                                     std::uint8_t ink) {
    if (grid.CellWidth == static_cast<int>(CellRowLength)) {
        PutCellRowsWith<true, CellRowLength>(page, grid, ink);
    } else {
        PutCellRowsWith<true, 0>(page, grid, ink);
    }
}
#else
void PutCellRowsWide(Page& page, const CellGrid& grid, std::uint8_t ink) {
    PutCellRowsNarrow(page, grid, ink);
}
#endif

void PutCellRows(Page& page, const CellGrid& grid, std::uint8_t ink) {
    if (HasWideBlocks()) {
        PutCellRowsWide(page, grid, ink);
    } else {
        PutCellRowsNarrow(page, grid, ink);
    }
}

}  // namespace

// --- What the display has not shown -----------------------------------------

void NoteShownChange(ShownChanges& changes, PageRect rect) {
    const int left = std::clamp(rect.X, 0, ScreenWidth);
    const int top = std::clamp(rect.Y, 0, ScreenHeight);
    const int right = std::clamp(rect.X + std::max(rect.Width, 0), left, ScreenWidth);
    const int bottom = std::clamp(rect.Y + std::max(rect.Height, 0), top, ScreenHeight);
    rect = {left, top, right - left, bottom - top};
    if (changes.Whole || rect.Width == 0 || rect.Height == 0) return;
    // A rectangle that touches another takes it in, and the grown one may now
    // touch others in turn.
    for (int i = 0; i < changes.Count;) {
        if (Touch(changes.Rects[static_cast<std::size_t>(i)], rect)) {
            rect = Union(changes.Rects[static_cast<std::size_t>(i)], rect);
            changes.Rects[static_cast<std::size_t>(i)] =
                changes.Rects[static_cast<std::size_t>(--changes.Count)];
            i = 0;
        } else {
            ++i;
        }
    }
    if (changes.Count < ShownChanges::RectsMost) {
        changes.Rects[static_cast<std::size_t>(changes.Count++)] = rect;
        return;
    }
    std::size_t best = 0;
    long long bestGrowth = -1;
    for (std::size_t i = 0; i < changes.Rects.size(); ++i) {
        const long long growth = Area(Union(changes.Rects[i], rect)) - Area(changes.Rects[i]);
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    changes.Rects[best] = Union(changes.Rects[best], rect);
}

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

// --- Page-level primitives --------------------------------------------------

void PutPixelOn(Page& page, int x, int y, int color) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    page.Pixels[static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(color & 0x0F);
}

void BarOn(Page& page, int x1, int y1, int x2, int y2, int color) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int left = std::max(x1, 0);
    const int right = std::min(x2, ScreenWidth - 1);
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, ScreenHeight - 1);
    if (left > right || top > bottom) return;
    const auto fill = static_cast<std::uint8_t>(color & 0x0F);
    const auto width = static_cast<std::size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        std::memset(&page.Pixels[static_cast<std::size_t>(y) * ScreenWidth +
                                 static_cast<std::size_t>(left)],
                    fill, width);
    }
}

void GetImageFrom(const Page& page, int x1, int y1, int x2, int y2, void* bitmap) {
    const ImageHeader header{static_cast<std::uint16_t>(Extent(x1, x2)),
                             static_cast<std::uint16_t>(Extent(y1, y2))};
    std::memcpy(bitmap, &header, sizeof header);
    const long long width = header.Width;
    // The part of each row that lies on the page, in image columns.
    const long long first = std::clamp<long long>(-static_cast<long long>(x1), 0, width);
    const long long last =
        std::clamp<long long>(ScreenWidth - static_cast<long long>(x1), first, width);
    std::uint8_t* out = ImagePixels(bitmap);
    for (long long row = 0; row < header.Height; ++row, out += width) {
        const long long y = y1 + row;
        if (y < 0 || y >= ScreenHeight || first == last) {
            std::memset(out, 0, static_cast<std::size_t>(width));
            continue;
        }
        std::memset(out, 0, static_cast<std::size_t>(first));
        std::memcpy(out + first,
                    &page.Pixels[static_cast<std::size_t>(y * ScreenWidth + x1 + first)],
                    static_cast<std::size_t>(last - first));
        std::memset(out + last, 0, static_cast<std::size_t>(width - last));
    }
}

void PutImageOn(Page& page, int x, int y, const void* bitmap, int op) {
    ImageHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    const long long width = header.Width;
    const long long first = std::clamp<long long>(-static_cast<long long>(x), 0, width);
    const long long last =
        std::clamp<long long>(ScreenWidth - static_cast<long long>(x), first, width);
    const long long firstRow = std::clamp<long long>(-static_cast<long long>(y), 0, header.Height);
    const long long lastRow =
        std::clamp<long long>(ScreenHeight - static_cast<long long>(y), firstRow, header.Height);
    const auto count = static_cast<std::size_t>(last - first);
    // No pixel on the page: return before a row's address is taken, which
    // for an image wholly below the page would lie past the page's end.
    if (count == 0 || firstRow == lastRow) return;
    if (count == CellRowLength && op != XORPut) {
        // The map view's cells, 168 to a page: rows of a length known here,
        // copied without the loop over blocks.
        const std::uint8_t* src = ImagePixels(bitmap) + firstRow * width + first;
        std::uint8_t* dst =
            &page.Pixels[static_cast<std::size_t>((y + firstRow) * ScreenWidth + x + first)];
        for (long long row = firstRow; row < lastRow; ++row, src += width, dst += ScreenWidth)
            CopyRowMasked(dst, src, CellRowLength);
        return;
    }
    for (long long row = firstRow; row < lastRow; ++row) {
        const std::uint8_t* src = ImagePixels(bitmap) + row * width + first;
        std::uint8_t* dst =
            &page.Pixels[static_cast<std::size_t>((y + row) * ScreenWidth + x + first)];
        if (op == XORPut) {
            XorRowMasked(dst, src, count);
        } else {
            CopyRowMasked(dst, src, count);
        }
    }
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
    ActivePage().Pixels.fill(0);
    NoteDrawn(0, 0, ScreenWidth, ScreenHeight);
    g.CurrentX = 0;
    g.CurrentY = 0;
}

void PutPixel(int x, int y, int color) {
    RequireGraphics();
    PutPixelOn(ActivePage(), x, y, color);
    NoteDrawn(x, y, 1, 1);
}

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
    return sizeof(ImageHeader) +
           static_cast<std::size_t>(Extent(x1, x2)) * static_cast<std::size_t>(Extent(y1, y2));
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
    RequireGraphics();
    GetImageFrom(ActivePage(), x1, y1, x2, y2, bitmap);
}

void PutImage(int x, int y, const void* bitmap, int op) {
    RequireGraphics();
    PutImageOn(ActivePage(), x, y, bitmap, op);
    ImageHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    NoteDrawn(x, y, header.Width, header.Height);
}

LabelInks MakeLabelInks(std::span<const std::string_view> texts, int labelX) {
    static_assert(LabelInkRows == SmallFontHeight && LabelInkWidth == CellRowMost);
    LabelInks inks;
    inks.LabelX = labelX;
    inks.Texts.assign(texts.begin(), texts.end());
    inks.Masks.resize(texts.size() * LabelInkBytes);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        SmallTextInk(texts[t], labelX,
                     std::span<std::uint8_t>(inks.Masks).subspan(t * LabelInkBytes, LabelInkBytes),
                     LabelInkWidth);
    }
    return inks;
}

void PutCellGrid(const CellGrid& grid) {
    auto& g = Graph;
    RequireGraphics();
    if (grid.Columns <= 0 || grid.Rows <= 0) return;
    const auto cells = static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows);
    if (grid.Images.size() != cells) return;
    if (grid.Labels != nullptr) {
        const LabelInks& labels = *grid.Labels;
        if (grid.LabelOf.size() != cells ||
            labels.Masks.size() != labels.Texts.size() * LabelInkBytes)
            return;
        for (const std::uint16_t text : grid.LabelOf) {
            if (text >= labels.Texts.size()) return;
        }
    }
    const auto cornerOf = [&grid](std::size_t cell, int& x, int& y) {
        x = grid.X + static_cast<int>(cell / static_cast<std::size_t>(grid.Rows)) * grid.CellWidth;
        y = grid.Y + static_cast<int>(cell % static_cast<std::size_t>(grid.Rows)) * grid.CellHeight;
    };
    const auto labelOf = [&grid](std::size_t cell) -> std::string_view {
        return grid.Labels->Texts[grid.LabelOf[cell]];
    };
    if (!CellsStayApart(grid)) {
        for (std::size_t cell = 0; cell < cells; ++cell) {
            int x = 0;
            int y = 0;
            cornerOf(cell, x, y);
            PutImage(x, y, grid.Images[cell], CopyPut);
            if (grid.Labels != nullptr)
                OutTextXY(x + grid.Labels->LabelX, y + grid.LabelY, labelOf(cell));
        }
        return;
    }
    PutCellRows(ActivePage(), grid, g.DrawColor);
    if (!NotingChanges()) return;  // the hidden page a new view is drawn on
    for (std::size_t cell = 0; cell < cells; ++cell) {
        int x = 0;
        int y = 0;
        cornerOf(cell, x, y);
        NoteDrawn(x, y, grid.CellWidth, grid.CellHeight);
        if (grid.Labels != nullptr)
            NoteText(x + grid.Labels->LabelX, y + grid.LabelY, labelOf(cell));
    }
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
    BarOn(ActivePage(), x1, y1, x2, y2, color);
    NoteDrawn(std::min(x1, x2), std::min(y1, y2), std::abs(static_cast<long long>(x2) - x1) + 1,
              std::abs(static_cast<long long>(y2) - y1) + 1);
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
    DrawSmallText(ActivePage(), g.CurrentX, g.CurrentY, text, g.CharSize, g.DrawColor);
    NoteText(g.CurrentX, g.CurrentY, text);
    g.CurrentX = ClampToInt(static_cast<long long>(g.CurrentX) + SmallTextWidth(text, g.CharSize));
}

void OutTextXY(int x, int y, std::string_view text) {
    auto& g = Graph;
    RequireGraphics();
    DrawSmallText(ActivePage(), x, y, text, g.CharSize, g.DrawColor);
    NoteText(x, y, text);
}

}  // namespace platform
