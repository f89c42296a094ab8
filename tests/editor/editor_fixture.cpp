// The running editor of the tests: fixture tiles, a patterned map, typed keys.
#include "editor_fixture.h"

#include <memory>

#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/sidebar.h"
#include "map/map_grid.h"
#include "platform/headless/headless_keys.h"
#include "support/screen_layout.h"
#include "support/tile_files.h"
#include "tiles/tile_library.h"

namespace editor_test {

namespace fs = std::filesystem;

namespace layout = testing_support;

// Gives the editor tests their input and their expected pictures. SetUp writes the tile files,
// FillPatternMap fills the global map, StartSession opens the editor on it, and Press feeds it
// keys. The Expect functions then compare regions of the display pages with pictures drawn
// separately from the editor state and the map. All of this works on the globals platform::Graph,
// editor::State and map::Grid, so ExpectedCell and ExpectedSidebar save the device before drawing
// and restore it afterwards.
Picture CellRegion(const platform::Page& page, int viewColumn, int viewRow) {
    return RegionOf(page, (viewColumn - 1) * layout::CellWidth, (viewRow - 1) * layout::CellHeight,
                    layout::CellWidth, layout::CellHeight);
}

Picture SidebarRegion(const platform::Page& page) {
    return RegionOf(page, layout::ViewWidth, 0, platform::ScreenWidth - layout::ViewWidth,
                    platform::ScreenHeight);
}

const platform::Page& VisiblePage() {
    auto& g = platform::Graph;
    return g.Pages[g.VisualPage];
}

// The two display pages are numbered 0 and 1, so one minus the visible number is the other page.
const platform::Page& HiddenPage() {
    auto& g = platform::Graph;
    return g.Pages[1 - g.VisualPage];
}

Picture ExpectedCell(int viewColumn, int viewRow, int tile, std::string_view label,
                     bool withCursor) {
    auto& g = platform::Graph;
    // The saved state includes the pixels of both pages; held on the heap, it does not burden the
    // stack.
    const auto saved = std::make_unique<platform::GraphState>(g);
    const int sx = (viewColumn - 1) * layout::CellWidth;
    const int sy = (viewRow - 1) * layout::CellHeight;
    // CopyPut replaces whatever the active page held in this cell, so the result does not depend
    // on earlier drawing. The label uses the text settings the device has at the call.
    platform::PutImage(sx, sy, tiles::TileImageOf(tile), platform::CopyPut);
    platform::OutTextXY(sx + layout::LabelOffset, sy + layout::LabelOffset, label);
    // XOR mixes with the pixels already there, so the cursor has to come after tile and label. On
    // a fixture tile of colour 1 the frame of 15 turns the border to 14, while the zeros inside
    // change nothing.
    if (withCursor) platform::PutImage(sx, sy, tiles::CursorImage(), platform::XORPut);
    // The picture must be taken before the restore below, which wipes the drawing from the page.
    Picture r = CellRegion(g.Pages[g.ActivePage], viewColumn, viewRow);
    g = *saved;
    return r;
}

Picture ExpectedSidebar() {
    auto& g = platform::Graph;
    const auto saved = std::make_unique<platform::GraphState>(g);
    const auto& st = editor::State;
    platform::ClearDevice();
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 3);
    platform::OutTextXY(layout::TileLabel.X, layout::TileLabel.Y, "CURRENT TILE");
    platform::PutImage(layout::TilePreview.X, layout::TilePreview.Y,
                       tiles::TileImageOf(st.CurrentTile), platform::CopyPut);
    platform::OutTextXY(layout::RoomLabel.X, layout::RoomLabel.Y, "CURRENT ROOM");
    platform::OutTextXY(layout::RoomCounter.X, layout::RoomCounter.Y,
                        std::to_string(st.CurrentRoom));
    platform::OutTextXY(layout::TrapLabel.X, layout::TrapLabel.Y, "CURRENT TRAP");
    platform::OutTextXY(layout::TrapCounter.X, layout::TrapCounter.Y,
                        std::to_string(st.CurrentTrap));
    Picture r = SidebarRegion(g.Pages[g.ActivePage]);
    g = *saved;
    return r;
}

void WriteFixtureTiles(const fs::path& folder) {
    constexpr int W = tiles::CellWidth;
    constexpr int H = tiles::CellHeight;
    std::string list;
    for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
        // Counts from 0, whatever the first tile number is, and serves as file number, colour and
        // dot pattern.
        const int index = tile - tiles::FirstTile;
        // A picture is its width, its height, then one colour byte per pixel, row by row.
        std::vector<std::uint8_t> bytes{std::uint8_t(W), std::uint8_t(H)};
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Colours stay within 1 to 14, leaving 0 and 15 for the dots and the cursor.
                // Indexes 0 and 14 both get colour 1, so only the dots in the top row tell them
                // apart.
                std::uint8_t c = std::uint8_t(1 + index % 14);
                if (tile == tiles::CursorTile) {
                    c = (x == 0 || y == 0 || x == W - 1 || y == H - 1) ? 15 : 0;
                } else if (y == 0 && x < 24) {
                    // Eight bits, lowest at the left, each three pixels wide. Index 5 is binary
                    // 101: white at x 0 to 2, black at 3 to 5, white at 6 to 8, black up to 23.
                    c = ((index >> (x / 3)) & 1) ? 15 : 0;
                }
                bytes.push_back(c);
            }
        }
        const std::string name = "T" + std::to_string(index) + ".PIC";
        testing_support::WriteBytes(folder / name, bytes);
        list += name + "\r\n";
    }
    testing_support::WriteBytes(folder / "GRAPHIC.GAM",
                                std::vector<std::uint8_t>(list.begin(), list.end()));
}

// Tiles run from -9 to 110, rooms from 0 to 49 and traps from 100 to 126. Rooms and traps do not
// overlap, so a label from the wrong layer shows, and all fit a signed byte. Cell (1, 1) has tile
// 1, room 3 and trap 104.
int PatternTile(int x, int y) { return (x * 7 + y * 3) % 120 - 9; }
int PatternRoom(int x, int y) { return (x + 2 * y) % 50; }
int PatternTrap(int x, int y) { return 100 + (x * 3 + y) % 27; }

void FillPatternMap(int width, int height) {
    auto& grid = map::Grid;
    // Clears cells that an earlier, larger map left beyond the new width and height.
    grid = map::MapGrid{};
    grid.MapWidth = std::int16_t(width);
    grid.MapHeight = std::int16_t(height);
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            map::SetCell(grid.TileLayer, x, y, PatternTile(x, y));
            map::SetCell(grid.RoomLayer, x, y, PatternRoom(x, y));
            map::SetCell(grid.TrapLayer, x, y, PatternTrap(x, y));
        }
    }
}

void StartSession() {
    // One test may start several sessions, so an open device and its tiles are given up before the
    // next start.
    if (platform::Graph.Initialized) {
        platform::CloseGraph();
        tiles::ReleaseTileLibrary();
    }
    editor::State = editor::EditorState{};
    editor::StartEditor();
    editor::RefreshView();
}

void Press(std::string_view keys) {
    platform::headless::QueueKeys(keys);
    // One pass per byte: an extended key, a zero and its scan code, takes two passes.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        editor::HandleKey();
        editor::RefreshView();
    }
}

platform::InputEvent WindowPress(platform::Key key, platform::KeyModifiers held) {
    const platform::BiosCode code = platform::BiosCodeOf(key, held);
    EXPECT_NE(code, 0) << "the window gives no bytes for key " << int(key);
    platform::InputEvent press;
    press.Kind = platform::InputKind::Key;
    press.Pressed = key;
    press.Shift = held.Shift;
    press.Ctrl = held.Ctrl;
    press.Alt = held.Alt;
    if (platform::IsExtended(code)) {
        press.Bytes[0] = 0;
        press.Bytes[1] = std::uint8_t(platform::ScanCodeOf(code));
        press.ByteCount = 2;
    } else {
        press.Bytes[0] = std::uint8_t(code);
        press.ByteCount = 1;
    }
    return press;
}

// Every view cell of the shown page against the map: its tile and the label
// of the EditMode's layer, the outside image beyond the map's edge, and the
// cursor on exactly the cursor's cell.
void ExpectViewMatchesMap() {
    const auto& st = editor::State;
    const auto& grid = map::Grid;
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(platform::Graph.VisualPage, st.CurrentPage);
    ASSERT_EQ(st.DrawnPageX, st.ViewPageX);
    ASSERT_EQ(st.DrawnPageY, st.ViewPageY);
    for (int c = 1; c <= editor::ViewColumns; ++c) {
        for (int r = 1; r <= editor::ViewRows; ++r) {
            // Map cells count from 1. With 14 columns to a page, column 1 of view page 2 is map
            // column 14 + 1 = 15.
            const int mx = (st.ViewPageX - 1) * editor::ViewColumns + c;
            const int my = (st.ViewPageY - 1) * editor::ViewRows + r;
            const bool cursor = mx == st.CursorX && my == st.CursorY;
            const bool outside = mx > grid.MapWidth || my > grid.MapHeight;
            const map::Layer& labels =
                st.EditMode == editor::RoomMode ? grid.RoomLayer : grid.TrapLayer;
            SCOPED_TRACE("view cell " + std::to_string(c) + "," + std::to_string(r));
            if (outside) {
                EXPECT_EQ(CellRegion(VisiblePage(), c, r),
                          ExpectedCell(c, r, tiles::OutsideTile, "", cursor));
            } else {
                EXPECT_EQ(CellRegion(VisiblePage(), c, r),
                          ExpectedCell(c, r, map::GetCell(grid.TileLayer, mx, my),
                                       std::to_string(map::GetCell(labels, mx, my)), cursor));
            }
        }
    }
}

// Both display pages carry the sidebar of the current state, drawn as on a clear page.
void ExpectSidebarOnBothPages() {
    const auto& g = platform::Graph;
    // Drawn once, before the comparisons; the device is back in its earlier state when the pages
    // are read.
    const Picture expected = ExpectedSidebar();
    EXPECT_EQ(SidebarRegion(g.Pages[0]), expected);
    EXPECT_EQ(SidebarRegion(g.Pages[1]), expected);
}

void EditorTest::SetUp() { WriteFixtureTiles(folder_.Path); }

void EditorTest::TearDown() {
    // RunEditor closes the display itself, so it may already be shut here.
    if (platform::Graph.Initialized) platform::CloseGraph();
    tiles::ReleaseTileLibrary();
}

}  // namespace editor_test
