// The overlays over the map view: drawn on the shown page with the device's
// own operations, over a copy of the view's pixels that is put back when the
// overlay closes.
#include "editor/overlays.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/help_table.h"
#include "editor/key_actions.h"
#include "editor/map_view.h"
#include "editor/messages.h"
#include "editor/sidebar.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

// The view's size in pixels. Both corners of a rectangle are drawn, so its last column and row are
// these less one.
constexpr int ViewWidth = ViewColumns * tiles::CellWidth;  // 420
constexpr int ViewHeight = ViewRows * tiles::CellHeight;   // 300
constexpr int TextMargin = 6;                              // pixels from the view's edge to text
constexpr int TextLineHeight = 10;  // pixels from one line of text to the next
constexpr int Black = 0;
constexpr int White = 15;

// Both corners belong to the rectangle, so equal coordinates give a line one pixel thick, which
// Outline builds on. The fill style stays set to this colour afterwards.
void FillRect(int x1, int y1, int x2, int y2, int colour) {
    platform::SetFillStyle(platform::SolidFill, colour);
    platform::Bar(x1, y1, x2, y2);
}

// A one-pixel outline of the rectangle, corners included.
void Outline(int x1, int y1, int x2, int y2, int colour) {
    FillRect(x1, y1, x2, y1, colour);
    FillRect(x1, y2, x2, y2, colour);
    FillRect(x1, y1, x1, y2, colour);
    FillRect(x2, y1, x2, y2, colour);
}

// White with black inside it, so that it shows on a tile of any colour.
void Frame(int x1, int y1, int x2, int y2) {
    Outline(x1, y1, x2, y2, White);
    Outline(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Black);
}

// The palette's lines of text, under its grid; the third names the tile under the pointer.
constexpr int PaletteTextY = PaletteRows * tiles::CellHeight + TextMargin;
// With cells 25 pixels high the grid ends at 250, so the text lines stand at 256, 266 and 276.
// DrawPalette fills the first two and leaves this one to NamePaletteTile.
constexpr int HoverTextY = PaletteTextY + 2 * TextLineHeight;

void ClearView() { FillRect(0, 0, ViewWidth - 1, ViewHeight - 1, Black); }

void DrawPalette() {
    auto& st = State;
    ClearView();
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
        // Slots run row by row, 14 to a row: slot 15 is column 1 of row 1, at pixel (30, 25).
        // PaletteTileAt reverses this, so the two must change together.
        const int slot = tile - tiles::FirstTile;
        const int sx = (slot % PaletteColumns) * tiles::CellWidth;
        const int sy = (slot / PaletteColumns) * tiles::CellHeight;
        platform::PutImage(sx, sy, tiles::TileImageOf(tile), platform::CopyPut);
        platform::OutTextXY(sx + LabelOffset, sy + LabelOffset, NumberText(tile));
        // The frame comes after the picture and the number, which would otherwise be drawn over
        // it.
        if (tile == st.CurrentTile) {
            Frame(sx, sy, sx + tiles::CellWidth - 1, sy + tiles::CellHeight - 1);
        }
    }
    platform::OutTextXY(TextMargin, PaletteTextY, "THE TILE PALETTE. CLICK A TILE TO CHOOSE IT.");
    platform::OutTextXY(TextMargin, PaletteTextY + TextLineHeight, "ANY KEY CLOSES IT.");
}

// A tile's picture reduced to `scale` by taking the nearest pixel, as an
// image the device puts.
std::vector<std::uint8_t> ReducedImage(const void* tileImage, OverviewScale scale) {
    const platform::ImageHeader from = platform::HeaderOf(tileImage);
    const std::uint8_t* pixels = platform::ImagePixels(tileImage);
    std::vector<std::uint8_t> image = platform::NewImage(scale.CellWidth, scale.CellHeight, Black);
    // A picture without pixels gives a plain black cell, as there is nothing to sample.
    if (from.Width == 0 || from.Height == 0) return image;
    std::uint8_t* reduced = platform::ImagePixels(image.data());
    for (int y = 0; y < scale.CellHeight; ++y) {
        for (int x = 0; x < scale.CellWidth; ++x) {
            // Rounds down, so the source stays inside the picture. From 30 pixels to 4, columns 0
            // to 3 take source columns 0, 7, 15 and 22.
            const int fx = x * from.Width / scale.CellWidth;
            const int fy = y * from.Height / scale.CellHeight;
            reduced[std::size_t(y) * scale.CellWidth + x] = pixels[fy * from.Width + fx];
        }
    }
    return image;
}

// Draws each map cell as a reduced tile, then frames the page the view shows. HandleOverlayInput
// turns a click back into a cell with the same OverviewScaleFor, so both must keep the map's
// corner at (0, 0).
void DrawOverview() {
    auto& st = State;
    auto& grid = map::Grid;
    ClearView();
    const int width = grid.MapWidth;
    const int height = grid.MapHeight;
    const OverviewScale scale = OverviewScaleFor(width, height);
    // One reduced picture per cell value, made when first needed.
    std::array<std::vector<std::uint8_t>, 256> reduced;
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            const int tile = map::GetCell(grid.TileLayer, x, y);
            // Cell values run from -128 to 127, so adding 128 gives an index from 0 to 255.
            auto& image = reduced[std::size_t(tile + 128)];
            // An empty entry means not made yet. A map of 100 x 100 cells thus needs at most 256
            // reductions, not 10,000; the pictures last for this one drawing.
            if (image.empty()) image = ReducedImage(tiles::TileImageOf(tile), scale);
            platform::PutImage((x - 1) * scale.CellWidth, (y - 1) * scale.CellHeight, image.data(),
                               platform::CopyPut);
        }
    }
    if (width > 0 && height > 0) {
        // The page the view shows, framed just outside its cells.
        const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
        const int left = (shown.Left - 1) * scale.CellWidth;
        const int top = (shown.Top - 1) * scale.CellHeight;
        // A page can reach past the map's edge, so the frame stops at the map's last column and
        // row.
        const int right = std::min(shown.Right, width) * scale.CellWidth - 1;
        const int bottom = std::min(shown.Bottom, height) * scale.CellHeight - 1;
        // The white line lies one pixel outside the cells unless the view's edge stops it. For
        // columns 1 to 14 at 4 pixels each, the cells cover 0 to 55 and the frame runs from 0 to
        // 56.
        const int x1 = std::max(left - 1, 0);
        const int y1 = std::max(top - 1, 0);
        const int x2 = std::min(right + 1, ViewWidth - 1);
        const int y2 = std::min(bottom + 1, ViewHeight - 1);
        Outline(x1, y1, x2, y2, White);
        // The black line inside is left out of a frame only three pixels wide or high, or less,
        // where it would cover what is framed.
        if (x2 - x1 > 2 && y2 - y1 > 2) Outline(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Black);
    }
    const int textY = height * scale.CellHeight + TextMargin;
    // The hint appears only if it fits under the map. At 80 rows of 3 pixels it starts at 246; at
    // 100 rows the map fills all 300 pixels and there is none.
    if (textY + platform::SmallFontHeight <= ViewHeight) {
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
        platform::OutTextXY(TextMargin, textY,
                            "THE WHOLE MAP. CLICK A CELL TO GO THERE, ANY KEY CLOSES.");
    }
}

// The help's pages: as many lines as fit below the heading.
std::vector<std::vector<std::string>> HelpPages() {
    const std::size_t width = std::size_t(ViewWidth - 2 * TextMargin) / platform::SmallFontAdvance;
    // The heading takes a margin and a line and a half: 6 + 10 + 5 = 21, which leaves 27 lines to
    // a page. DrawHelp steps down by the same amounts and must agree.
    const int top = TextMargin + TextLineHeight + TextLineHeight / 2;
    return HelpScreenPages(width, std::size_t((ViewHeight - top) / TextLineHeight));
}

void DrawHelp() {
    auto& st = State;
    ClearView();
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    const auto pages = HelpPages();
    // Keeps the index on the last page at most; this needs HelpScreenPages to give at least one
    // page.
    const std::size_t page = std::min<std::size_t>(st.HelpPage, pages.size() - 1);
    int y = TextMargin;
    if (pages.size() == 1) {
        platform::OutTextXY(TextMargin, y, "KEYS AND MOUSE. ANY KEY OR CLICK CLOSES THIS HELP.");
    } else {
        platform::OutTextXY(TextMargin, y,
                            "KEYS AND MOUSE, PAGE " + std::to_string(page + 1) + " OF " +
                                std::to_string(pages.size()) +
                                ". F1 TURNS THE PAGE, ANY OTHER KEY OR CLICK CLOSES.");
    }
    y += TextLineHeight + TextLineHeight / 2;
    for (const std::string& line : pages[page]) {
        platform::OutTextXY(TextMargin, y, line);
        y += TextLineHeight;
    }
}

}  // namespace

OverviewScale OverviewScaleFor(int mapWidth, int mapHeight) {
    // Width and height are scaled apart, so cells may change shape. 100 x 100 cells give 4 x 3
    // pixels; 10 x 5 would give 42 x 60 and is held to 30 x 25. An empty map counts as one cell to
    // avoid dividing by zero, and the lower bound of 1 lets a click be divided by the scale.
    return {std::clamp(ViewWidth / std::max(mapWidth, 1), 1, tiles::CellWidth),
            std::clamp(ViewHeight / std::max(mapHeight, 1), 1, tiles::CellHeight)};
}

void NamePaletteTile(int x, int y) {
    auto& st = State;
    if (st.Overlay != PaletteOverlay) return;
    int tile = 0;
    const std::int16_t hover = PaletteTileAt(x, y, tile) ? std::int16_t(tile) : NoPaletteHover;
    // Pointer moves within one tile, or from one empty place to another, draw nothing.
    if (hover == st.PaletteHover) return;
    st.PaletteHover = hover;
    platform::SetActivePage(st.CurrentPage);
    // The whole line is wiped, since the name before may have been longer.
    FillRect(0, HoverTextY, ViewWidth - 1, HoverTextY + platform::SmallFontHeight - 1, Black);
    if (hover == NoPaletteHover) return;
    // Past the return above, PaletteTileAt has succeeded and set tile.
    const std::string_view name = tiles::TileNameOf(tile);
    const std::string line =
        "tile " + NumberText(tile) + ", " +
        (name.empty() ? std::string("no file in GRAPHIC.GAM") : std::string(name));
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    // MessageBandText puts the line in capitals, replaces what the font lacks and cuts it to the
    // view's width.
    platform::OutTextXY(TextMargin, HoverTextY, MessageBandText(line));
}

bool PaletteTileAt(int x, int y, int& tile) {
    // Negative pixels are refused before the division, which rounds toward zero and would take -1
    // for column or row 0.
    if (x < 0 || y < 0 || x >= ViewWidth || y >= PaletteRows * tiles::CellHeight) return false;
    const int slot = (y / tiles::CellHeight) * PaletteColumns + x / tiles::CellWidth;
    // The grid may have more cells than there are slots; those after the last hold no tile. On
    // false, tile keeps the value it had.
    if (slot >= tiles::SlotCount) return false;
    tile = slot + tiles::FirstTile;
    return true;
}

void OpenOverlay(std::uint8_t overlay) {
    auto& st = State;
    // The view must be back before its pixels are copied, or the copy would hold the older
    // overlay.
    if (st.Overlay != NoOverlay) CloseOverlay();
    platform::SetActivePage(st.CurrentPage);
    st.ViewUnderOverlay.resize(platform::ImageSize(0, 0, ViewWidth - 1, ViewHeight - 1));
    platform::GetImage(0, 0, ViewWidth - 1, ViewHeight - 1, st.ViewUnderOverlay.data());
    st.Overlay = overlay;
    // Reset before drawing: DrawHelp reads HelpPage, and a fresh palette has no name on its third
    // line, which is what NoPaletteHover stands for.
    st.HelpPage = 0;
    st.PaletteHover = NoPaletteHover;
    switch (overlay) {
    case PaletteOverlay: DrawPalette(); break;
    case OverviewOverlay: DrawOverview(); break;
    case HelpOverlay: DrawHelp(); break;
    default: break;
    }
}

void CloseOverlay() {
    auto& st = State;
    if (st.Overlay == NoOverlay) return;
    // Puts the pixels on whichever page is active. OpenOverlay and NamePaletteTile leave that at
    // CurrentPage, so code that runs while an overlay is open must leave it there too.
    platform::PutImage(0, 0, st.ViewUnderOverlay.data(), platform::CopyPut);
    st.ViewUnderOverlay.clear();
    st.Overlay = NoOverlay;
}

void HandleOverlayInput(const platform::InputEvent& input) {
    auto& st = State;
    auto& grid = map::Grid;
    using platform::InputKind;
    // These leave the overlay open. The palette opens on a button press, so the release that
    // follows must not close it again.
    if (input.Kind == InputKind::MouseMove || input.Kind == InputKind::MouseUp ||
        input.Kind == InputKind::Wheel)
        return;
    // Copied because CloseOverlay resets State.Overlay, and the click below is still judged by it.
    const std::uint8_t overlay = st.Overlay;
    // F1 over the help turns to its next page, while there is one.
    if (overlay == HelpOverlay && input.Kind == InputKind::Key &&
        MeaningOf(input).Kind == KeyAction::FunctionKey && MeaningOf(input).Code == 1 &&
        std::size_t(st.HelpPage) + 1 < HelpPages().size()) {
        // With two pages, F1 turns from the first to the second; on the second the test fails and
        // F1 closes the help like any other key. The kept view pixels are not touched by turning.
        ++st.HelpPage;
        DrawHelp();
        return;
    }
    CloseOverlay();
    // The overlay is already closed here, so any key or other button has done all it does.
    if (input.Kind != InputKind::MouseDown || input.Code != platform::LeftButton) return;
    if (overlay == PaletteOverlay) {
        int tile = 0;
        if (!PaletteTileAt(input.X, input.Y, tile)) return;
        st.CurrentTile = std::int16_t(tile);
        ShowTilePreview();
    } else if (overlay == OverviewOverlay) {
        const OverviewScale scale = OverviewScaleFor(grid.MapWidth, grid.MapHeight);
        if (input.X < 0 || input.Y < 0) return;
        // The reverse of the placing in DrawOverview: at 4 pixels to a cell, pixel 57 gives 57 / 4
        // + 1 = column 15.
        const int x = input.X / scale.CellWidth + 1;
        const int y = input.Y / scale.CellHeight + 1;
        // A click beside or below the map, the hint line included, only closes the overview.
        if (x > grid.MapWidth || y > grid.MapHeight) return;
        // The cursor is taken away from where it was and put at the cell by
        // the next refresh, which draws the cell's page first if it is another.
        st.CursorX = std::int16_t(x);
        // PreviousCursorX and PreviousCursorY stay as they are: on an unchanged page RefreshView
        // needs them to take the old cursor away.
        st.CursorY = std::int16_t(y);
        const ViewPage page = ViewPageOf(x, y);
        st.ViewPageX = std::int16_t(page.X);
        st.ViewPageY = std::int16_t(page.Y);
    }
}

}  // namespace editor
