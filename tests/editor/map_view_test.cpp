// The map view on the headless display. Every tile is a plain colour and the
// cursor a one-pixel white frame, so each cell of the screen can be compared
// with what it should show: its tile, its number in white, the cursor or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "support/picture.h"
#include "support/screen_layout.h"
#include "tiles/tile_library.h"

namespace {

constexpr int CellW = testing_support::CellWidth;
constexpr int CellH = testing_support::CellHeight;
constexpr std::uint8_t OutsideColor = 1;
constexpr std::uint8_t LabelColor = 15;  // the drawing colour

using testing_support::ImageOf;
using testing_support::Picture;

// A cell's picture of one colour.
Picture SolidCell(std::uint8_t colour) {
    return {CellW, CellH, std::vector<std::uint8_t>(CellW * CellH, colour)};
}

bool OnEdge(int x, int y) { return x == 0 || y == 0 || x == CellW - 1 || y == CellH - 1; }

// The colour each tile number of the test maps shows.
std::uint8_t TileColor(int tile) {
    switch (tile) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 6;
    case -9: return 5;
    default: return 0;
    }
}

class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        for (int tile : {1, 2, 3, -9}) {
            images_.push_back(ImageOf(SolidCell(TileColor(tile))));
            SetSlot(tile, images_.back());
        }
        images_.push_back(ImageOf(SolidCell(OutsideColor)));
        SetSlot(tiles::OutsideTile, images_.back());
        Picture frame = SolidCell(0);
        for (int y = 0; y < CellH; ++y) {
            for (int x = 0; x < CellW; ++x) {
                if (OnEdge(x, y)) frame.Pixels[y * CellW + x] = 15;
            }
        }
        images_.push_back(ImageOf(frame));
        SetSlot(tiles::CursorTile, images_.back());

        // As the editor loop leaves the device before its first refresh.
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetActivePage(0);
        platform::SetVisualPage(0);
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 3);
        editor::State = editor::EditorState{};
        map::Grid = map::MapGrid{};
    }

    void TearDown() override {
        tiles::Table = tiles::TileImageTable{};
        platform::CloseGraph();
    }

    void SetSlot(int tile, const std::vector<std::uint8_t>& image) {
        tiles::Table.Slots[std::size_t(tile - tiles::FirstTile)] = image.data();
    }

    // A map whose cells differ: tiles 1 to 3 in turn, room x, trap -y.
    static void FillMap(int width, int height) {
        auto& grid = map::Grid;
        grid.MapWidth = std::int16_t(width);
        grid.MapHeight = std::int16_t(height);
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                map::SetCell(grid.TileLayer, x, y, (x + y) % 3 + 1);
                map::SetCell(grid.RoomLayer, x, y, x);
                map::SetCell(grid.TrapLayer, x, y, -y);
            }
        }
    }

    // The pixels OutTextXY sets for a label at a cell's label offset.
    static std::vector<bool> LabelMask(const std::string& text) {
        const platform::GraphState saved = platform::Graph;
        platform::SetActivePage(0);
        platform::ClearDevice();
        platform::OutTextXY(testing_support::LabelOffset, testing_support::LabelOffset, text);
        std::vector<bool> mask(CellW * CellH);
        bool any = false;
        for (int y = 0; y < CellH; ++y) {
            for (int x = 0; x < CellW; ++x) {
                mask[y * CellW + x] =
                    platform::Graph.Pages[0].Pixels[y * platform::ScreenWidth + x] != 0;
                any = any || mask[y * CellW + x];
            }
        }
        platform::Graph = saved;
        EXPECT_TRUE(any) << "the label \"" << text << "\" draws no pixel";
        return mask;
    }

    // What a cell should show: its tile, its label, the cursor on top.
    static Picture Expected(std::uint8_t tileColor, const std::string* label, bool cursor) {
        Picture cell = SolidCell(tileColor);
        if (label != nullptr) {
            const std::vector<bool> mask = LabelMask(*label);
            for (std::size_t i = 0; i < cell.Pixels.size(); ++i) {
                if (mask[i]) cell.Pixels[i] = LabelColor;
            }
        }
        if (cursor) {
            for (int y = 0; y < CellH; ++y) {
                for (int x = 0; x < CellW; ++x) {
                    if (OnEdge(x, y)) cell.Pixels[y * CellW + x] ^= 15;
                }
            }
        }
        return cell;
    }

    // View cell (c, r) of a display page.
    static Picture ScreenCell(int page, int c, int r) {
        return testing_support::RegionOf(platform::Graph.Pages[std::size_t(page)], (c - 1) * CellW,
                                         (r - 1) * CellH, CellW, CellH);
    }

    // Checks every view cell of the shown page against the map, the mode and
    // the cursor: map cells carry their tile and number, cells beyond the
    // map's edge the outside image alone.
    static void ExpectView(int cursorX, int cursorY) {
        const auto& st = editor::State;
        const auto& grid = map::Grid;
        const int page = platform::Graph.VisualPage;
        for (int c = 1; c <= editor::ViewColumns; ++c) {
            for (int r = 1; r <= editor::ViewRows; ++r) {
                SCOPED_TRACE("view cell " + std::to_string(c) + "," + std::to_string(r));
                const int mx = (st.DrawnPageX - 1) * editor::ViewColumns + c;
                const int my = (st.DrawnPageY - 1) * editor::ViewRows + r;
                const bool cursor = mx == cursorX && my == cursorY;
                if (mx > grid.MapWidth || my > grid.MapHeight) {
                    ASSERT_EQ(ScreenCell(page, c, r), Expected(OutsideColor, nullptr, cursor));
                    continue;
                }
                const int value = st.EditMode == editor::RoomMode
                                      ? map::GetCell(grid.RoomLayer, mx, my)
                                      : map::GetCell(grid.TrapLayer, mx, my);
                const std::string label = std::to_string(value);
                const std::uint8_t color = TileColor(map::GetCell(grid.TileLayer, mx, my));
                ASSERT_EQ(ScreenCell(page, c, r), Expected(color, &label, cursor));
            }
        }
    }

    // Cells of the shown page whose left column is inverted, as the cursor's frame leaves it.
    static int CursorsOnScreen() {
        int count = 0;
        const int page = platform::Graph.VisualPage;
        for (int c = 1; c <= editor::ViewColumns; ++c) {
            for (int r = 1; r <= editor::ViewRows; ++r) {
                const Picture cell = ScreenCell(page, c, r);
                const std::uint8_t inner = cell.At(3, CellH / 2);  // no label stands there
                count += cell.At(0, CellH / 2) == (inner ^ 15);
            }
        }
        return count;
    }

    // HandleKey's first step: the cursor before the key.
    static void MoveCursor(int x, int y) {
        auto& st = editor::State;
        st.PreviousCursorX = st.CursorX;
        st.PreviousCursorY = st.CursorY;
        st.CursorX = std::int16_t(x);
        st.CursorY = std::int16_t(y);
    }

    std::vector<std::vector<std::uint8_t>> images_;
};

TEST_F(MapView, TheFirstRefreshDrawsPage11OnDisplayPage1AndShowsIt) {
    FillMap(30, 20);

    editor::RefreshView();

    const auto& st = editor::State;
    const auto& g = platform::Graph;
    EXPECT_EQ(st.CurrentPage, 1);
    EXPECT_EQ(g.ActivePage, 1);
    EXPECT_EQ(g.VisualPage, 1);
    EXPECT_EQ(st.DrawnPageX, 1);
    EXPECT_EQ(st.DrawnPageY, 1);
    ExpectView(1, 1);
    EXPECT_EQ(CursorsOnScreen(), 1);
    for (std::uint8_t c : g.Pages[0].Pixels) {
        ASSERT_EQ(c, 0) << "page 0 is not drawn on";
    }
}

TEST_F(MapView, AMapSmallerThanAPageShowsTheOutsideBeyondItsEdge) {
    FillMap(5, 3);

    editor::RefreshView();

    ExpectView(1, 1);
    EXPECT_EQ(ScreenCell(1, 6, 1), Expected(OutsideColor, nullptr, false));
    EXPECT_EQ(ScreenCell(1, 1, 4), Expected(OutsideColor, nullptr, false));
}

TEST_F(MapView, TheLastPageOfAMapCutShortShowsTheOutsidePastItsLastColumn) {
    FillMap(20, 15);  // pages of 14 x 12: the second column of pages has 6 columns
    editor::RefreshView();

    // "6" past column 14 and then "2" past row 12, as HandleKey moves the view.
    auto& st = editor::State;
    MoveCursor(15, 1);
    st.ViewPageX = 2;
    editor::RefreshView();
    EXPECT_EQ(st.CurrentPage, 0);
    EXPECT_EQ(platform::Graph.VisualPage, 0);
    ExpectView(15, 1);
    EXPECT_EQ(ScreenCell(0, 6, 1).At(3, 3), TileColor((20 + 1) % 3 + 1));
    EXPECT_EQ(ScreenCell(0, 7, 1), Expected(OutsideColor, nullptr, false));

    MoveCursor(15, 13);
    st.ViewPageY = 2;
    editor::RefreshView();
    EXPECT_EQ(st.CurrentPage, 1);
    ExpectView(15, 13);
    EXPECT_EQ(ScreenCell(1, 7, 4), Expected(OutsideColor, nullptr, false));
    EXPECT_EQ(CursorsOnScreen(), 1);
}

TEST_F(MapView, AKeyThatDoesNotMoveTheCursorLeavesTheScreenUnchanged) {
    FillMap(30, 20);
    editor::RefreshView();
    MoveCursor(4, 3);
    editor::RefreshView();
    const platform::GraphState before = platform::Graph;

    MoveCursor(4, 3);
    editor::RefreshView();

    const auto& g = platform::Graph;
    EXPECT_EQ(g.VisualPage, before.VisualPage);
    EXPECT_EQ(g.Pages[0].Pixels, before.Pages[0].Pixels);
    EXPECT_EQ(g.Pages[1].Pixels, before.Pages[1].Pixels);
}

TEST_F(MapView, AMoveWithinThePageTakesTheCursorAlong) {
    FillMap(30, 20);
    editor::RefreshView();

    MoveCursor(2, 1);
    editor::RefreshView();
    MoveCursor(2, 2);
    editor::RefreshView();

    EXPECT_EQ(editor::State.CurrentPage, 1) << "no page flip";
    ExpectView(2, 2);
    EXPECT_EQ(CursorsOnScreen(), 1);
}

TEST_F(MapView, AFullRedrawLeavesExactlyOneCursor) {
    FillMap(30, 20);
    editor::RefreshView();
    MoveCursor(4, 4);
    editor::RefreshView();

    // A command asks for a redraw of the same page while the cursor moves:
    // the fresh page must not get the old cursor "erased" onto it.
    MoveCursor(4, 5);
    editor::State.DrawnPageX = 1000;
    editor::RefreshView();

    EXPECT_EQ(editor::State.CurrentPage, 0);
    EXPECT_EQ(platform::Graph.VisualPage, 0);
    EXPECT_EQ(editor::State.DrawnPageX, 1);
    ExpectView(4, 5);
    EXPECT_EQ(CursorsOnScreen(), 1);
}

TEST_F(MapView, CellsAreLabelledWithTheNumbersOfTheEditMode) {
    FillMap(30, 20);
    auto& grid = map::Grid;
    map::SetCell(grid.RoomLayer, 2, 2, 200);  // stored as -56
    map::SetCell(grid.RoomLayer, 3, 3, 0);
    map::SetCell(grid.TrapLayer, 3, 3, 0);
    map::SetCell(grid.TrapLayer, 4, 4, 127);

    struct Case {
        const char* name;
        std::uint8_t mode;
    };
    for (const Case& c : {Case{"rooms", editor::RoomMode}, Case{"traps", editor::TrapMode}}) {
        SCOPED_TRACE(c.name);
        editor::State.EditMode = c.mode;
        editor::State.DrawnPageX = 1000;
        editor::RefreshView();
        ExpectView(1, 1);
    }
}

TEST_F(MapView, ATileWithoutAnImageIsDrawnAsTheBuiltInPicture) {
    FillMap(3, 1);
    auto& grid = map::Grid;
    map::SetCell(grid.TileLayer, 1, 1, 50);    // a slot the tile list did not fill
    map::SetCell(grid.TileLayer, 2, 1, -100);  // a value read from a file, no slot at all
    // A page drawn before leaves bright pixels behind.
    platform::SetActivePage(1);
    platform::SetFillStyle(platform::SolidFill, 14);
    platform::Bar(0, 0, 419, 299);
    platform::SetActivePage(0);
    editor::State.CursorX = 3;

    editor::RefreshView();

    const std::vector<bool> label1 = LabelMask("1");
    const std::vector<bool> label2 = LabelMask("2");
    const Picture picture = testing_support::PictureOfImage(tiles::TileImageOf(50));
    ASSERT_EQ(picture.Pixels.size(), std::size_t(CellW * CellH));
    Picture first = picture;
    Picture second = picture;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        if (label1[i]) first.Pixels[i] = LabelColor;
        if (label2[i]) second.Pixels[i] = LabelColor;
    }
    EXPECT_EQ(ScreenCell(1, 1, 1), first);
    EXPECT_EQ(ScreenCell(1, 2, 1), second);
}

TEST(CellPosition, FollowsTheDrawnPage) {
    struct Case {
        int x, y, pageX, pageY, sx, sy;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 1, 0, 0},      {14, 12, 1, 1, 390, 275}, {15, 13, 2, 2, 0, 0},
        {20, 15, 2, 2, 150, 50}, {100, 100, 8, 9, 30, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const editor::ScreenPoint p = editor::CellPosition(c.x, c.y, c.pageX, c.pageY);
        EXPECT_EQ(p.X, c.sx);
        EXPECT_EQ(p.Y, c.sy);
    }
}

// The view's pages tile the map: each 14 x 12 cells, one after the other
// with no gap, and the page of every cell is the one whose cells hold it.
TEST(ViewPageCells, ThePagesTileTheMapAndEachCellsPageHoldsIt) {
    for (int page = 1; page <= 9; ++page) {
        const editor::ViewCells cells = editor::ViewPageCells(page, page);
        EXPECT_EQ(cells.Right - cells.Left + 1, editor::ViewColumns);
        EXPECT_EQ(cells.Bottom - cells.Top + 1, editor::ViewRows);
        const editor::ViewCells next = editor::ViewPageCells(page + 1, page + 1);
        EXPECT_EQ(next.Left, cells.Right + 1);
        EXPECT_EQ(next.Top, cells.Bottom + 1);
    }
    EXPECT_EQ(editor::ViewPageCells(1, 1).Left, 1);
    EXPECT_EQ(editor::ViewPageCells(1, 1).Top, 1);
    for (int cell = 1; cell <= 200; ++cell) {
        const editor::ViewPage page = editor::ViewPageOf(cell, cell);
        const editor::ViewCells cells = editor::ViewPageCells(page.X, page.Y);
        EXPECT_TRUE(cell >= cells.Left && cell <= cells.Right) << "column " << cell;
        EXPECT_TRUE(cell >= cells.Top && cell <= cells.Bottom) << "row " << cell;
    }
}

TEST(NumberText, IsDecimalWithAMinusSignAndNoPadding) {
    EXPECT_EQ(editor::NumberText(0), "0");
    EXPECT_EQ(editor::NumberText(7), "7");
    EXPECT_EQ(editor::NumberText(-56), "-56");
    EXPECT_EQ(editor::NumberText(123), "123");
    EXPECT_EQ(editor::NumberText(-32768), "-32768");
}

}  // namespace
