// The map view drawn on a page of the caller's own, with no device, against
// the device's display page that the editor's refresh draws for the same
// cells, and against the old drawing one cell at a time by PutImage and
// OutTextXY. Tiles of every size: a cell's, larger, smaller, no width, none.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "support/picture.h"
#include "tiles/tile_library.h"

namespace {

using testing_support::ImageOf;
using testing_support::Picture;
using testing_support::RegionOf;

constexpr int ViewWidth = editor::ViewColumns * tiles::CellWidth;  // 420
constexpr int ViewHeight = editor::ViewRows * tiles::CellHeight;   // 300
constexpr std::uint8_t Guard = 0xA5;  // the pixels around a part drawn on

// A pattern of colours (bytes up to 31, so that only their low 4 bits may show).
Picture Pattern(int width, int height, int seed) {
    Picture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            p.Pixels[std::size_t(y) * width + x] = std::uint8_t((x * 7 + y * 11 + seed * 5) % 32);
    }
    return p;
}

struct PageCase {
    std::string Name;
    int MapWidth;
    int MapHeight;
    int PageX;
    int PageY;
    editor::LabelLayer Labels;
    bool MixedSizes;  // tiles larger and smaller than a cell, and one with no width
};

const PageCase Cases[] = {
    {"room numbers, every tile a cell's size", 30, 30, 1, 1, editor::LabelLayer::Room, false},
    {"trap numbers, a later page", 30, 30, 2, 2, editor::LabelLayer::Trap, false},
    {"no numbers", 30, 30, 1, 2, editor::LabelLayer::None, false},
    {"a page past the map's edge", 20, 15, 2, 2, editor::LabelLayer::Room, false},
    {"tiles of mixed sizes", 30, 30, 1, 1, editor::LabelLayer::Room, true},
    {"mixed sizes at the map's edge", 16, 13, 2, 2, editor::LabelLayer::Trap, true},
    {"mixed sizes, no numbers", 30, 30, 2, 1, editor::LabelLayer::None, true},
};

class MapViewPage : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override {
        const PageCase& c = GetParam();
        tiles::Table = tiles::TileImageTable{};
        images_.clear();
        images_.reserve(8);
        const auto set = [this](int tile, const Picture& picture) {
            images_.push_back(ImageOf(picture));
            tiles::Table.Slots[std::size_t(tile - tiles::FirstTile)] = images_.back().data();
        };
        set(tiles::OutsideTile, Pattern(30, 25, 0));
        set(1, Pattern(30, 25, 1));
        set(2, c.MixedSizes ? Pattern(47, 33, 2) : Pattern(30, 25, 2));
        set(3, c.MixedSizes ? Pattern(12, 9, 3) : Pattern(30, 25, 3));
        set(-9, c.MixedSizes ? Pattern(0, 25, 4) : Pattern(30, 25, 4));
        // Tile 5 has no image: the built-in picture.
        auto& grid = map::Grid;
        grid = map::MapGrid{};
        grid.MapWidth = std::int16_t(c.MapWidth);
        grid.MapHeight = std::int16_t(c.MapHeight);
        const int tiles[] = {1, 2, 3, -9, 5, 0};
        for (int y = 1; y <= c.MapHeight; ++y) {
            for (int x = 1; x <= c.MapWidth; ++x) {
                map::SetCell(grid.TileLayer, x, y, tiles[(x * 3 + y) % 6]);
                map::SetCell(grid.RoomLayer, x, y, x * 7 - y * 13);  // up to four characters
                map::SetCell(grid.TrapLayer, x, y, -y);
            }
        }
    }

    void TearDown() override {
        if (platform::Graph.Initialized) platform::CloseGraph();
        tiles::Table = tiles::TileImageTable{};
    }

    // The view as the editor's refresh shows it on the device, without the cursor.
    static Picture DevicePage(const PageCase& c) {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 3);
        auto& st = editor::State;
        st = editor::EditorState{};
        st.EditMode = c.Labels == editor::LabelLayer::Trap ? editor::TrapMode : editor::RoomMode;
        st.ViewPageX = std::int16_t(c.PageX);
        st.ViewPageY = st.DrawnPageY = std::int16_t(c.PageY);
        st.DrawnPageX = editor::RedrawRequest;
        st.CursorX = st.PreviousCursorX = std::int16_t((c.PageX - 1) * editor::ViewColumns + 1);
        st.CursorY = st.PreviousCursorY = std::int16_t((c.PageY - 1) * editor::ViewRows + 1);
        editor::RefreshView();
        platform::PutImage(0, 0, tiles::CursorImage(), platform::XORPut);
        const auto& g = platform::Graph;
        return RegionOf(g.Pages[std::size_t(g.VisualPage)], 0, 0, ViewWidth, ViewHeight);
    }

    // The old drawing: every cell by PutImage and its number by OutTextXY,
    // column by column, each from the top, on a cleared page.
    static Picture CellByCell(const PageCase& c) {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 3);
        const auto& grid = map::Grid;
        for (int column = 0; column < editor::ViewColumns; ++column) {
            for (int row = 0; row < editor::ViewRows; ++row) {
                const int x = (c.PageX - 1) * editor::ViewColumns + column + 1;
                const int y = (c.PageY - 1) * editor::ViewRows + row + 1;
                const int sx = column * tiles::CellWidth;
                const int sy = row * tiles::CellHeight;
                if (x > grid.MapWidth || y > grid.MapHeight) {
                    platform::PutImage(sx, sy, tiles::OutsideImage(), platform::CopyPut);
                    continue;
                }
                platform::PutImage(sx, sy, tiles::TileImageOf(map::GetCell(grid.TileLayer, x, y)),
                                   platform::CopyPut);
                if (c.Labels == editor::LabelLayer::None) continue;
                const map::Layer& numbers =
                    c.Labels == editor::LabelLayer::Room ? grid.RoomLayer : grid.TrapLayer;
                platform::OutTextXY(sx + editor::LabelOffset, sy + editor::LabelOffset,
                                    editor::NumberText(map::GetCell(numbers, x, y)));
            }
        }
        const Picture drawn = RegionOf(platform::Graph.Pages[0], 0, 0, ViewWidth, ViewHeight);
        platform::CloseGraph();
        return drawn;
    }

    std::vector<std::vector<std::uint8_t>> images_;
};

// The picture of `width` x `height` pixels from (0, 0) of a larger one.
Picture Crop(const Picture& p, int width, int height) {
    Picture crop{width, height, {}};
    for (int y = 0; y < height; ++y) {
        const auto row = p.Pixels.begin() + std::ptrdiff_t(y) * p.Width;
        crop.Pixels.insert(crop.Pixels.end(), row, row + width);
    }
    return crop;
}

TEST_P(MapViewPage, APageOfItsOwnGetsWhatTheDevicesPageShows) {
    const PageCase& c = GetParam();
    const Picture oneByOne = CellByCell(c);
    // The editor always shows numbers; a view without them has the old
    // drawing alone to be held to.
    const Picture device = c.Labels == editor::LabelLayer::None ? oneByOne : DevicePage(c);
    EXPECT_EQ(device, oneByOne) << "the device's page against the old drawing";
    if (platform::Graph.Initialized) platform::CloseGraph();  // the rest draws with no device

    // A whole page of the caller's own.
    platform::Page own;
    editor::DrawMapPage(own, map::Grid, c.PageX, c.PageY, c.Labels, tiles::Table);
    EXPECT_EQ(RegionOf(own, 0, 0, ViewWidth, ViewHeight), device) << "a page of 640 x 350";

    // A picture just the view's size.
    Picture exact{ViewWidth, ViewHeight, std::vector<std::uint8_t>(ViewWidth * ViewHeight, 0)};
    editor::DrawMapPage(platform::Canvas(exact.Pixels.data(), ViewWidth, ViewHeight, ViewWidth),
                        map::Grid, c.PageX, c.PageY, c.Labels, tiles::Table);
    EXPECT_EQ(exact, device) << "a picture of 420 x 300";

    // A smaller picture: the view cut at its edges.
    Picture small{173, 121, std::vector<std::uint8_t>(173 * 121, 0)};
    editor::DrawMapPage(
        platform::Canvas(small.Pixels.data(), small.Width, small.Height, small.Width), map::Grid,
        c.PageX, c.PageY, c.Labels, tiles::Table);
    EXPECT_EQ(small, Crop(device, 173, 121)) << "a picture of 173 x 121";

    // A part of a larger picture: drawn inside it, nothing around it touched.
    constexpr int Left = 37;
    constexpr int Top = 11;
    Picture large{ViewWidth + 100, ViewHeight + 40,
                  std::vector<std::uint8_t>((ViewWidth + 100) * (ViewHeight + 40), Guard)};
    // The larger picture seen as a canvas narrower than its rows, as a part
    // of a part is.
    const platform::Canvas whole(large.Pixels.data(), large.Width - 13, large.Height, large.Width);
    const platform::Canvas part =
        platform::CanvasPart(whole, {Left, Top, ViewWidth - 20, ViewHeight - 10});
    platform::BarOn(part, 0, 0, part.Width - 1, part.Height - 1, 0);
    editor::DrawMapPage(part, map::Grid, c.PageX, c.PageY, c.Labels, tiles::Table);
    for (int y = 0; y < large.Height; ++y) {
        for (int x = 0; x < large.Width; ++x) {
            const bool inside =
                x >= Left && x < Left + part.Width && y >= Top && y < Top + part.Height;
            const std::uint8_t expected = inside ? device.At(x - Left, y - Top) : Guard;
            ASSERT_EQ(large.At(x, y), expected)
                << "a part of a larger picture, at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, MapViewPage, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             std::string name;
                             for (const char ch : info.param.Name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
