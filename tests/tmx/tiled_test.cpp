// mapedit-tmx against Tiled itself: what Tiled reads from an exported map,
// maps Tiled saved again in each of its layer formats, and the map drawn by
// Tiled's tmxrasterizer beside mapedit-render's picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "map/map_grid.h"
#include "platform/picture/png_file.h"
#include "support/needs.h"
#include "support/picture.h"
#include "support/temp_folder.h"
#include "tmx_fixture.h"

namespace tmx_test {
namespace {

using testing_support::TempFolder;

class TiledTest : public ::testing::Test {
protected:
    void SetUp() override {
        MAPEDIT_NEED(std::getenv("DISPLAY") != nullptr,
                     "DISPLAY is not set: Tiled needs an X display (scripts/test starts one)");
        WriteTiles(Folder.Path);
    }

    // Writes MAP.TXT for `grid` and exports it as m.tmx.
    std::string Export(const map::MapGrid& grid) {
        const std::string text = MapText(grid);
        PutText(Folder.Path / "MAP.TXT", text);
        const ProgramRun run = RunTmx(Folder.Path, {"export", "MAP.TXT", "m.tmx"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return text;
    }

    ProgramRun Tiled(const std::vector<std::string>& args) {
        return RunTiled(Folder.Path, Home.Path, "tiled", args);
    }

    TempFolder Folder;
    TempFolder Home;
};

using testing_support::ReadPngPicture;
using testing_support::SamePicture;

TEST_F(TiledTest, TiledReadsTheMapsThreeLayersFromTheExport) {
    const map::MapGrid grid = RandomMap(31, 27, 3);
    Export(grid);
    const ProgramRun run = Tiled({"--export-map", "json", "m.tmx", "m.json"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    const nlohmann::json json = nlohmann::json::parse(GetText(Folder.Path / "m.json"));
    EXPECT_EQ(json["width"], 31);
    EXPECT_EQ(json["height"], 27);
    EXPECT_EQ(json["tilewidth"], 30);
    EXPECT_EQ(json["tileheight"], 25);
    EXPECT_EQ(json["orientation"], "orthogonal");
    int tilesFirst = 0;
    int numbersFirst = 0;
    for (const auto& tileset : json["tilesets"]) {
        (tileset["source"] == "m-tiles.tsx" ? tilesFirst : numbersFirst) = tileset["firstgid"];
    }
    const struct {
        const char* name;
        const map::Layer& layer;
        int firstGid;
        bool visible;
    } layers[] = {{"tiles", grid.TileLayer, tilesFirst, true},
                  {"rooms", grid.RoomLayer, numbersFirst, true},
                  {"traps", grid.TrapLayer, numbersFirst, false}};
    ASSERT_EQ(json["layers"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& layer = json["layers"][i];
        SCOPED_TRACE(layers[i].name);
        EXPECT_EQ(layer["name"], layers[i].name);
        EXPECT_EQ(layer["visible"], layers[i].visible);
        ASSERT_EQ(layer["data"].size(), 31u * 27u);
        std::vector<int> expected;
        std::vector<int> values;
        for (int y = 1; y <= 27; ++y) {
            for (int x = 1; x <= 31; ++x) {
                expected.push_back(map::GetCell(layers[i].layer, x, y));
                values.push_back(layer["data"][(y - 1) * 31 + (x - 1)].get<int>() -
                                 layers[i].firstGid - 128);
            }
        }
        EXPECT_EQ(values, expected);
    }
}

TEST_F(TiledTest, AMapTiledSavedInEveryLayerFormatComesBackByteForByte) {
    const struct {
        const char* format;
        const char* data;  // how the saved map's layer data starts
        std::vector<std::string> options;
    } saves[] = {
        {"tmx-csv", "<data encoding=\"csv\">", {}},
        {"tmx-base64", "<data encoding=\"base64\">", {}},
        {"tmx-zlib", "<data encoding=\"base64\" compression=\"zlib\">", {}},
        {"tmx-gzip", "<data encoding=\"base64\" compression=\"gzip\">", {}},
        {"tmx-zstd", "<data encoding=\"base64\" compression=\"zstd\">", {}},
        {"tmx-xml", "<data>\n   <tile gid=", {}},
        {"tmx-swapped", "<tileset firstgid=\"1\" source=\"m-numbers.tsx\"/>", {}},
        {"tmx", "<tileset firstgid=\"257\" name=\"numbers\"", {"--embed-tilesets"}},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {17, 13}, {100, 100}, {1, 100}, {64, 9}};
    unsigned seed = 40;
    for (const auto& [width, height] : sizes) {
        const std::string original = Export(RandomMap(width, height, seed++));
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(save.format) + " " + std::to_string(width) + " x " +
                         std::to_string(height));
            std::vector<std::string> args = {"--export-map"};
            args.insert(args.end(), save.options.begin(), save.options.end());
            args.insert(args.end(), {save.format, "m.tmx", "saved.tmx"});
            const ProgramRun saved = Tiled(args);
            ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
            const std::string text = GetText(Folder.Path / "saved.tmx");
            EXPECT_NE(text.find(save.data), std::string::npos) << text.substr(0, 800);

            std::filesystem::remove(Folder.Path / "BACK.TXT");
            const ProgramRun imported = RunTmx(Folder.Path, {"import", "saved.tmx", "BACK.TXT"});
            ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
            EXPECT_TRUE(GetText(Folder.Path / "BACK.TXT") == original) << "not byte for byte";
        }
    }
}

TEST_F(TiledTest, MapsTiledMadeWithWhatAMapCannotHoldAreRefused) {
    Export(RandomMap(5, 4, 8));
    const struct {
        const char* format;
        const char* message;
    } cases[] = {
        {"tmx-flipped",
         "mapedit-tmx: saved.tmx: layer \"rooms\", cell (3, 2), Tiled's 2, 1: the tile is flipped "
         "or rotated; a map cell has no such setting; BACK.TXT not written\n"},
        {"tmx-infinite",
         "mapedit-tmx: saved.tmx: the map is infinite (Map Properties: Infinite); a map here has "
         "a fixed size; BACK.TXT not written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const ProgramRun saved = Tiled({"--export-map", c.format, "m.tmx", "saved.tmx"});
        ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
        const ProgramRun imported = RunTmx(Folder.Path, {"import", "saved.tmx", "BACK.TXT"});
        EXPECT_EQ(imported.ExitCode, 1);
        EXPECT_EQ(imported.Err, c.message);
        EXPECT_FALSE(std::filesystem::exists(Folder.Path / "BACK.TXT"));
    }
}

// tmxrasterizer draws the layers Tiled shows; with the traps hidden that is
// the editor in room mode, with the numbers hidden the tile pictures alone.
TEST_F(TiledTest, TmxRasterizerDrawsTheMapAsTheEditorShowsIt) {
    const map::MapGrid grid = RandomMap(31, 27, 12);
    Export(grid);
    const struct {
        std::vector<std::string> hidden;
        const char* labels;
    } cases[] = {
        {{"--hide-layer", "traps"}, "room"},
        {{"--hide-layer", "rooms", "--hide-layer", "traps"}, "none"},
        {{"--ignore-visibility", "--hide-layer", "rooms"}, "trap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        std::vector<std::string> args = {"--no-smoothing"};
        args.insert(args.end(), c.hidden.begin(), c.hidden.end());
        args.insert(args.end(), {"m.tmx", "tiled.png"});
        const ProgramRun drawn = RunTiled(Folder.Path, Home.Path, "tmxrasterizer", args);
        ASSERT_EQ(drawn.ExitCode, 0) << drawn.Err;
        const ProgramRun rendered =
            RunRender(Folder.Path, {"MAP.TXT", "editor.png", "--labels", c.labels});
        ASSERT_EQ(rendered.ExitCode, 0) << rendered.Err;
        EXPECT_TRUE(SamePicture(ReadPngPicture(Folder.Path / "tiled.png"),
                                ReadPngPicture(Folder.Path / "editor.png")));
    }
}

}  // namespace
}  // namespace tmx_test
