// The whole-map picture against the editor's own screen: the editor runs in
// this process on the headless display, the picture comes from the built
// mapedit-render (and, for one map, from the library in this process too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_keys.h"
#include "render/map_picture.h"
#include "render_fixture.h"
#include "support/in_folder.h"
#include "support/temp_folder.h"
#include "tiles/tile_library.h"

namespace render_test {
namespace {

constexpr int PageWidth = 420;   // 14 cells of 30 pixels
constexpr int PageHeight = 300;  // 12 cells of 25 pixels

// An editor started in the test's folder on the pattern map.
class RenderPicture : public ::testing::Test {
protected:
    void StartEditorOn(int width, int height, bool mixedSizes) {
        WriteFixtureTiles(folder_.Path, mixedSizes);
        WriteTextFile(folder_.Path / "PATTERN.MAP", PatternMapText(width, height));
        in_ = std::make_unique<testing_support::InFolder>(folder_.Path);
        FillPatternGrid(width, height);
        editor::StartEditor();
        editor::RefreshView();
    }

    void TearDown() override {
        platform::CloseGraph();
        in_.reset();
    }

    // Keys handled one by one, each followed by the view's refresh, as in the
    // editor's loop.
    static void Press(const std::string& keys) {
        for (const char key : keys) {
            platform::headless::QueueKeys(std::string(1, key));
            editor::HandleKey();
            editor::RefreshView();
        }
    }

    // The shown page with the cursor taken off (a second XORPut at its cell).
    static const platform::Page& ShownPageWithoutCursor() {
        auto& g = platform::Graph;
        const auto& st = editor::State;
        EXPECT_EQ(g.ActivePage, g.VisualPage);
        const editor::ScreenPoint at =
            editor::CellPosition(st.CursorX, st.CursorY, st.DrawnPageX, st.DrawnPageY);
        platform::PutImage(at.X, at.Y, tiles::CursorImage(), platform::XORPut);
        return g.Pages[g.VisualPage];
    }

    Picture Render(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"PATTERN.MAP", "picture.png"};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult run = RunRender(folder_.Path, args);
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        EXPECT_EQ(run.Out + run.Err, "");
        return ReadPicture(folder_.Path / "picture.png");
    }

    testing_support::TempFolder folder_;
    std::unique_ptr<testing_support::InFolder> in_;
};

long CountColor(const Picture& picture, int color) {
    return std::count(picture.Pixels.begin(), picture.Pixels.end(), color);
}

TEST_F(RenderPicture, SmallMapIsTheEditorsFirstScreenWithoutCursor) {
    StartEditorOn(5, 4, /*mixedSizes=*/true);
    const Picture screen = RegionOf(ShownPageWithoutCursor(), 0, 0, 5 * 30, 4 * 25);
    // The comparison means something only if the screen shows labels and the
    // first cell's own tile where the cursor was.
    EXPECT_GT(CountColor(screen, 15), 0);
    EXPECT_EQ(screen.Pixels[29], TileColor(PatternTile(1, 1)));

    const render::MapPicture drawn =
        render::DrawMapPicture(map::Grid, render::Labels::Room, tiles::Table);
    EXPECT_TRUE(SamePicture({drawn.Width, drawn.Height, drawn.Pixels}, screen));

    EXPECT_TRUE(SamePicture(Render({}), screen));
    EXPECT_TRUE(SamePicture(Render({"--labels", "room"}), screen));
}

TEST_F(RenderPicture, TrapLabelsAreTheEditorsScreenInTrapMode) {
    StartEditorOn(5, 4, /*mixedSizes=*/true);
    const Picture rooms = RegionOf(ShownPageWithoutCursor(), 0, 0, 5 * 30, 4 * 25);
    platform::PutImage(0, 0, tiles::CursorImage(), platform::XORPut);  // the cursor back on
    Press("C");
    ASSERT_EQ(editor::State.EditMode, editor::TrapMode);
    const Picture traps = RegionOf(ShownPageWithoutCursor(), 0, 0, 5 * 30, 4 * 25);
    EXPECT_NE(traps, rooms);

    EXPECT_TRUE(SamePicture(Render({"--labels", "trap"}), traps));
}

// 15 x 13 cells: four pages, of which the right ones hold one column and the
// lower ones one row. The editor is walked to each page with the cursor keys.
TEST_F(RenderPicture, MapOfFourPagesIsCroppedAtItsEdge) {
    StartEditorOn(15, 13, /*mixedSizes=*/false);
    const Picture picture = Render({});
    ASSERT_EQ(picture.Width, 450);
    ASSERT_EQ(picture.Height, 325);
    const auto part = [&picture](int x, int y, int width, int height) {
        Picture region{width, height, {}};
        for (int row = y; row < y + height; ++row) {
            const auto start = picture.Pixels.begin() + row * picture.Width + x;
            region.Pixels.insert(region.Pixels.end(), start, start + width);
        }
        return region;
    };

    // The picture's part for one page against the editor's screen there, whose
    // cursor stands in the page's first cell; the cursor is put back after.
    const auto checkPage = [&part](const char* name, int x, int y, int width, int height) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SamePicture(part(x, y, width, height),
                                RegionOf(ShownPageWithoutCursor(), 0, 0, width, height)));
        platform::PutImage(0, 0, tiles::CursorImage(), platform::XORPut);
    };
    checkPage("page (1, 1)", 0, 0, PageWidth, PageHeight);
    Press(std::string(14, '6'));
    ASSERT_EQ(editor::State.DrawnPageX, 2);
    checkPage("page (2, 1)", PageWidth, 0, 30, PageHeight);
    Press(std::string(12, '2'));
    ASSERT_EQ(editor::State.DrawnPageY, 2);
    checkPage("page (2, 2)", PageWidth, PageHeight, 30, 25);
    Press(std::string(14, '4'));
    ASSERT_EQ(editor::State.DrawnPageX, 1);
    checkPage("page (1, 2)", 0, PageHeight, PageWidth, 25);
}

// What the view shows with the labels left out, painted here rectangle by
// rectangle: each page starts clear, its 14 x 12 cells are painted column by
// column (the outside picture past the map's edge), and a picture larger than
// a cell reaches into the cells painted after it.
Picture PaintedWithoutLabels(int width, int height, bool mixedSizes) {
    Picture picture{width * 30, height * 25, {}};
    picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);
    for (int py = 1; py <= (height + 11) / 12; ++py) {
        for (int px = 1; px <= (width + 13) / 14; ++px) {
            platform::Page view{};
            for (int c = 1; c <= 14; ++c) {
                for (int r = 1; r <= 12; ++r) {
                    const int mx = (px - 1) * 14 + c;
                    const int my = (py - 1) * 12 + r;
                    const int tile =
                        mx > width || my > height ? tiles::OutsideTile : PatternTile(mx, my);
                    const TileSize size = FixtureTileSize(tile, mixedSizes);
                    for (int y = (r - 1) * 25; y < (r - 1) * 25 + size.Height; ++y) {
                        for (int x = (c - 1) * 30; x < (c - 1) * 30 + size.Width; ++x) {
                            view.Pixels[y * platform::ScreenWidth + x] =
                                static_cast<std::uint8_t>(TileColor(tile));
                        }
                    }
                }
            }
            for (int y = 0; y < PageHeight && (py - 1) * PageHeight + y < picture.Height; ++y) {
                for (int x = 0; x < PageWidth && (px - 1) * PageWidth + x < picture.Width; ++x) {
                    picture.Pixels[((py - 1) * PageHeight + y) * picture.Width +
                                   (px - 1) * PageWidth + x] =
                        view.Pixels[y * platform::ScreenWidth + x];
                }
            }
        }
    }
    return picture;
}

TEST_F(RenderPicture, NoLabelsShowTheTilePicturesAlone) {
    StartEditorOn(15, 13, /*mixedSizes=*/true);
    const Picture none = Render({"--labels", "none"});
    EXPECT_TRUE(SamePicture(none, PaintedWithoutLabels(15, 13, true)));
    EXPECT_EQ(CountColor(none, 15), 0);  // no tile of the fixture is white

    // The labelled picture is the same one with the numbers drawn over it.
    const Picture rooms = Render({"--labels", "room"});
    ASSERT_EQ(rooms.Pixels.size(), none.Pixels.size());
    long changed = 0;
    for (std::size_t i = 0; i < none.Pixels.size(); ++i) {
        if (rooms.Pixels[i] != none.Pixels[i]) {
            EXPECT_EQ(rooms.Pixels[i], 15) << "pixel " << i;
            ++changed;
        }
    }
    EXPECT_GT(changed, 0);
}

// Each page is drawn on its own cleared part of the picture: a tile larger
// than a cell in a page's last column does not reach onto the next page,
// where a smaller tile shows the cleared ground around it. No device is open.
TEST(MapPictureOnItsOwn, APageNeverReachesOntoTheNext) {
    ASSERT_FALSE(platform::Graph.Initialized);
    const auto solid = [](int width, int height, std::uint8_t colour) {
        return platform::NewImage(width, height, colour);
    };
    const std::vector<std::uint8_t> outside = solid(30, 25, 1);
    const std::vector<std::uint8_t> wide = solid(60, 40, 9);
    const std::vector<std::uint8_t> small = solid(10, 10, 4);
    tiles::TileImageTable table;
    table.Slots[std::size_t(tiles::OutsideTile - tiles::FirstTile)] = outside.data();
    table.Slots[std::size_t(1 - tiles::FirstTile)] = wide.data();
    table.Slots[std::size_t(2 - tiles::FirstTile)] = small.data();
    map::MapGrid grid;
    grid.MapWidth = 15;
    grid.MapHeight = 13;
    for (int y = 1; y <= 13; ++y) {
        for (int x = 1; x <= 15; ++x)
            map::SetCell(grid.TileLayer, x, y, (x == 14 && y == 1) || (x == 1 && y == 12) ? 1 : 2);
    }
    const render::MapPicture picture = render::DrawMapPicture(grid, render::Labels::None, table);
    ASSERT_EQ(picture.Width, 15 * 30);
    ASSERT_EQ(picture.Height, 13 * 25);
    const auto at = [&picture](int x, int y) {
        return picture.Pixels[std::size_t(y) * std::size_t(picture.Width) + std::size_t(x)];
    };
    // Cell (15, 1), on page (2, 1): the small tile, the ground around it.
    EXPECT_EQ(at(14 * 30 + 5, 5), 4);
    EXPECT_EQ(at(14 * 30 + 20, 5), 0) << "the wide tile of cell (14, 1) reached onto page 2";
    EXPECT_EQ(at(14 * 30 + 5, 20), 0);
    // Cell (1, 13), on page (1, 2), under the wide tile of cell (1, 12).
    EXPECT_EQ(at(5, 12 * 25 + 5), 4);
    EXPECT_EQ(at(15, 12 * 25 + 5), 0) << "the wide tile of cell (1, 12) reached onto page 2";
    // Within a page a wide tile reaches into the cell below, as on the editor's screen.
    EXPECT_EQ(at(13 * 30 + 20, 25 + 5), 9);
    EXPECT_EQ(at(13 * 30 + 5, 25 + 5), 4);
}

}  // namespace
}  // namespace render_test
