// Drawing on a canvas: the primitives, the grid of cells and the images.
#include "platform/graph/page.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/graph/pixel_rows.h"
#include "platform/graph/small_font.h"

namespace platform {

namespace {

// Pixels from `from` to `to`, both included: 0 when `to` lies before `from`,
// and no more than an image header can hold.
int Extent(int from, int to) {
    const long long n = static_cast<long long>(to) - from + 1;
    return static_cast<int>(std::clamp<long long>(n, 0, 0xFFFF));
}

// The width of the map view's cells (tiles::CellWidth), the rows put most.
constexpr std::size_t CellRowLength = 30;
// The most cells across that a grid is drawn a row at a time for: a 640-pixel
// page's worth of the narrowest cells.
constexpr int ColumnsMost = ScreenWidth / static_cast<int>(RowBlock);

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

// Marks a rectangle of a canvas that notes its changes as drawn on.
void NoteDrawn(const Canvas& page, long long x, long long y, long long width, long long height) {
    if (page.Changes == nullptr) return;
    const long long left = std::clamp<long long>(x, 0, ScreenWidth);
    const long long top = std::clamp<long long>(y, 0, ScreenHeight);
    const long long right = std::clamp<long long>(x + width, left, ScreenWidth);
    const long long bottom = std::clamp<long long>(y + height, top, ScreenHeight);
    NoteShownChange(*page.Changes,
                    PageRect{static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(right - left), static_cast<int>(bottom - top)});
}

// True when the grid's cells can be drawn in any order and give the page
// that drawing them one by one gives: every image exactly the cell's size
// (so no image reaches into another cell, nor leaves any of it as it was),
// the whole grid on the canvas, and every label inside its own cell at size 3.
bool CellsStayApart(const Canvas& page, const CellGrid& grid, int textSize) {
    const long long right = grid.X + static_cast<long long>(grid.Columns) * grid.CellWidth;
    const long long bottom = grid.Y + static_cast<long long>(grid.Rows) * grid.CellHeight;
    if (grid.CellWidth < static_cast<int>(RowBlock) ||
        grid.CellWidth > static_cast<int>(CellRowMost) || grid.CellHeight <= 0 || grid.X < 0 ||
        grid.Y < 0 || right > page.Width || bottom > page.Height || grid.Columns > ColumnsMost)
        return false;
    for (const void* image : grid.Images) {
        const ImageHeader header = HeaderOf(image);
        if (header.Width != grid.CellWidth || header.Height != grid.CellHeight) return false;
    }
    if (grid.Labels == nullptr) return true;
    if (textSize != SmallFontUnitSize || grid.Labels->LabelX < 0 || grid.LabelY < 0 ||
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
// blocks, `FixedWidth` and `FixedStride` (when not 0) the cells' width and
// the canvas's row stride known when built: the map view's 30 pixels, on a
// display page.
template <bool Wide, std::size_t FixedWidth, std::ptrdiff_t FixedStride>
[[gnu::always_inline]] inline void PutCellRowsWith(const Canvas& page, const CellGrid& grid,
                                                   std::uint8_t ink) {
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
    const std::ptrdiff_t stride = FixedStride != 0 ? FixedStride : page.Stride;
    std::uint8_t* line = page.Pixels + grid.Y * stride + grid.X;
    for (int r = 0; r < rows; ++r) {
        std::array<const std::uint8_t*, ColumnsMost> src;
        std::array<const std::uint8_t*, ColumnsMost> inks;
        for (int c = 0; c < columns; ++c) {
            const auto cell = static_cast<std::size_t>(c * rows + r);
            src[static_cast<std::size_t>(c)] = ImagePixels(images[cell]);
            if (masks != nullptr)
                inks[static_cast<std::size_t>(c)] = masks + labelOf[cell] * LabelInkBytes;
        }
        for (int y = 0; y < height; ++y, line += stride) {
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

// The rows of the map view's cells on a display page with their width and
// stride known when built, any other grid's with them read.
template <bool Wide>
[[gnu::always_inline]] inline void PutCellRowsOf(const Canvas& page, const CellGrid& grid,
                                                 std::uint8_t ink) {
    const bool viewCells = grid.CellWidth == static_cast<int>(CellRowLength);
    if (viewCells && page.Stride == ScreenWidth) {
        PutCellRowsWith<Wide, CellRowLength, ScreenWidth>(page, grid, ink);
    } else if (viewCells) {
        PutCellRowsWith<Wide, CellRowLength, 0>(page, grid, ink);
    } else {
        PutCellRowsWith<Wide, 0, 0>(page, grid, ink);
    }
}

void PutCellRowsNarrow(const Canvas& page, const CellGrid& grid, std::uint8_t ink) {
    PutCellRowsOf<false>(page, grid, ink);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void PutCellRowsWide(const Canvas& page, const CellGrid& grid,
                                                     std::uint8_t ink) {
    PutCellRowsOf<true>(page, grid, ink);
}
#else
void PutCellRowsWide(const Canvas& page, const CellGrid& grid, std::uint8_t ink) {
    PutCellRowsNarrow(page, grid, ink);
}
#endif

void PutCellRows(const Canvas& page, const CellGrid& grid, std::uint8_t ink) {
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

// --- Canvases and images ------------------------------------------------------

Canvas CanvasPart(Canvas canvas, PageRect rect) {
    const int left = std::clamp(rect.X, 0, canvas.Width);
    const int top = std::clamp(rect.Y, 0, canvas.Height);
    const int right = std::clamp(rect.X + std::max(rect.Width, 0), left, canvas.Width);
    const int bottom = std::clamp(rect.Y + std::max(rect.Height, 0), top, canvas.Height);
    return Canvas(canvas.Pixels + top * canvas.Stride + left, right - left, bottom - top,
                  canvas.Stride);
}

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
    return sizeof(ImageHeader) +
           static_cast<std::size_t>(Extent(x1, x2)) * static_cast<std::size_t>(Extent(y1, y2));
}

ImageHeader HeaderOf(const void* image) {
    ImageHeader header;
    std::memcpy(&header, image, sizeof header);
    return header;
}

std::uint8_t* ImagePixels(void* image) {
    return static_cast<std::uint8_t*>(image) + sizeof(ImageHeader);
}

const std::uint8_t* ImagePixels(const void* image) {
    return static_cast<const std::uint8_t*>(image) + sizeof(ImageHeader);
}

void SetImageHeader(void* image, int width, int height) {
    const ImageHeader header{static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    std::memcpy(image, &header, sizeof header);
}

std::vector<std::uint8_t> NewImage(int width, int height, std::uint8_t color) {
    std::vector<std::uint8_t> image(ImageSize(0, 0, width - 1, height - 1), color);
    SetImageHeader(image.data(), Extent(0, width - 1), Extent(0, height - 1));
    return image;
}

// --- Primitives -----------------------------------------------------------------

void PutPixelOn(Canvas page, int x, int y, int color) {
    if (x < 0 || x >= page.Width || y < 0 || y >= page.Height) return;
    page.Pixels[y * page.Stride + x] = static_cast<std::uint8_t>(color & 0x0F);
    NoteDrawn(page, x, y, 1, 1);
}

void BarOn(Canvas page, int x1, int y1, int x2, int y2, int color) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    NoteDrawn(page, x1, y1, static_cast<long long>(x2) - x1 + 1,
              static_cast<long long>(y2) - y1 + 1);
    const int left = std::max(x1, 0);
    const int right = std::min(x2, page.Width - 1);
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, page.Height - 1);
    if (left > right || top > bottom) return;
    const auto fill = static_cast<std::uint8_t>(color & 0x0F);
    const auto width = static_cast<std::size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y)
        std::memset(page.Pixels + y * page.Stride + left, fill, width);
}

void GetImageFrom(Canvas page, int x1, int y1, int x2, int y2, void* bitmap) {
    const int imageWidth = Extent(x1, x2);
    const int imageHeight = Extent(y1, y2);
    SetImageHeader(bitmap, imageWidth, imageHeight);
    const long long width = imageWidth;
    // The part of each row that lies on the canvas, in image columns.
    const long long first = std::clamp<long long>(-static_cast<long long>(x1), 0, width);
    const long long last =
        std::clamp<long long>(page.Width - static_cast<long long>(x1), first, width);
    std::uint8_t* out = ImagePixels(bitmap);
    for (long long row = 0; row < imageHeight; ++row, out += width) {
        const long long y = y1 + row;
        if (y < 0 || y >= page.Height || first == last) {
            std::memset(out, 0, static_cast<std::size_t>(width));
            continue;
        }
        std::memset(out, 0, static_cast<std::size_t>(first));
        std::memcpy(out + first, page.Pixels + y * page.Stride + x1 + first,
                    static_cast<std::size_t>(last - first));
        std::memset(out + last, 0, static_cast<std::size_t>(width - last));
    }
}

void PutImageOn(Canvas page, int x, int y, const void* bitmap, int op) {
    const ImageHeader header = HeaderOf(bitmap);
    NoteDrawn(page, x, y, header.Width, header.Height);
    const long long width = header.Width;
    const long long first = std::clamp<long long>(-static_cast<long long>(x), 0, width);
    const long long last =
        std::clamp<long long>(page.Width - static_cast<long long>(x), first, width);
    const long long firstRow = std::clamp<long long>(-static_cast<long long>(y), 0, header.Height);
    const long long lastRow =
        std::clamp<long long>(page.Height - static_cast<long long>(y), firstRow, header.Height);
    const auto count = static_cast<std::size_t>(last - first);
    // No pixel on the canvas: return before a row's address is taken, which
    // for an image wholly below the canvas would lie past its end.
    if (count == 0 || firstRow == lastRow) return;
    const std::ptrdiff_t stride = page.Stride;
    if (count == CellRowLength && op != XORPut) {
        // The map view's cells, 168 to a page: rows of a length known here,
        // copied without the loop over blocks.
        const std::uint8_t* src = ImagePixels(bitmap) + firstRow * width + first;
        std::uint8_t* dst = page.Pixels + (y + firstRow) * stride + x + first;
        for (long long row = firstRow; row < lastRow; ++row, src += width, dst += stride)
            CopyRowMasked(dst, src, CellRowLength);
        return;
    }
    for (long long row = firstRow; row < lastRow; ++row) {
        const std::uint8_t* src = ImagePixels(bitmap) + row * width + first;
        std::uint8_t* dst = page.Pixels + (y + row) * stride + x + first;
        if (op == XORPut) {
            XorRowMasked(dst, src, count);
        } else {
            CopyRowMasked(dst, src, count);
        }
    }
}

// --- The grid of cells -------------------------------------------------------------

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

void PutCellGridOn(Canvas page, const CellGrid& grid, int ink, int textSize) {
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
    if (!CellsStayApart(page, grid, textSize)) {
        for (std::size_t cell = 0; cell < cells; ++cell) {
            int x = 0;
            int y = 0;
            cornerOf(cell, x, y);
            PutImageOn(page, x, y, grid.Images[cell], CopyPut);
            if (grid.Labels != nullptr)
                DrawSmallText(page, x + grid.Labels->LabelX, y + grid.LabelY, labelOf(cell),
                              textSize, ink);
        }
        return;
    }
    PutCellRows(page, grid, static_cast<std::uint8_t>(ink & 0x0F));
    if (page.Changes == nullptr) return;  // a page no display shows yet
    for (std::size_t cell = 0; cell < cells; ++cell) {
        int x = 0;
        int y = 0;
        cornerOf(cell, x, y);
        NoteDrawn(page, x, y, grid.CellWidth, grid.CellHeight);
        if (grid.Labels != nullptr) {
            NoteShownChange(*page.Changes, SmallTextBounds(x + grid.Labels->LabelX, y + grid.LabelY,
                                                           labelOf(cell), textSize));
        }
    }
}

}  // namespace platform
