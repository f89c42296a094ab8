// mapedit-tmx against Tiled itself: what Tiled reads from an exported map,
// maps Tiled saved again in each of its layer formats, and the map drawn by
// Tiled's tmxrasterizer beside mapedit-render's picture.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "map/map_grid.h"
#include "platform/picture/png_file.h"
#include "support/needs.h"
#include "support/picture.h"
#include "support/program_run.h"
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
        const char* file = "saved.tmx";
    } saves[] = {
        {"tmx-csv", "<data encoding=\"csv\">", {}},
        {"tmx-base64", "<data encoding=\"base64\">", {}},
        {"tmx-zlib", "<data encoding=\"base64\" compression=\"zlib\">", {}},
        {"tmx-gzip", "<data encoding=\"base64\" compression=\"gzip\">", {}},
        {"tmx-zstd", "<data encoding=\"base64\" compression=\"zstd\">", {}},
        {"tmx-xml", "<data>\n   <tile gid=", {}},
        {"tmx-swapped", "<tileset firstgid=\"1\" source=\"m-numbers.tsx\"/>", {}},
        {"tmx", "<tileset firstgid=\"257\" name=\"numbers\"", {"--embed-tilesets"}},
        // Tiled's JSON maps, .tmj, in its own layer forms.
        {"json", "\"data\":[", {}, "saved.tmj"},
        {"tmj-zlib", "\"compression\":\"zlib\"", {}, "saved.tmj"},
        {"tmj-zstd", "\"compression\":\"zstd\"", {}, "saved.tmj"},
        {"tmj-base64", "\"encoding\":\"base64\"", {}, "saved.tmj"},
        {"tmj-swapped", "\"source\":\"m-numbers.tsx\"", {}, "saved.tmj"},
        {"json", "\"name\":\"numbers\"", {"--embed-tilesets"}, "saved.tmj"},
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
            args.insert(args.end(), {save.format, "m.tmx", save.file});
            const ProgramRun saved = Tiled(args);
            ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
            const std::string text = GetText(Folder.Path / save.file);
            EXPECT_NE(text.find(save.data), std::string::npos) << text.substr(0, 800);

            std::filesystem::remove(Folder.Path / "BACK.TXT");
            const ProgramRun imported = RunTmx(Folder.Path, {"import", save.file, "BACK.TXT"});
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

// Tiled's JSON tilesets (.tsj), saved by Tiled from the exported TSX files,
// serve a JSON map as the TSX files do.
TEST_F(TiledTest, AJsonMapWithTiledsJsonTilesetsComesBackByteForByte) {
    const std::string original = Export(RandomMap(23, 19, 60));
    for (const char* name : {"m-tiles", "m-numbers"}) {
        const ProgramRun saved = Tiled(
            {"--export-tileset", "json", std::string(name) + ".tsx", std::string(name) + ".tsj"});
        ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
    }
    ASSERT_EQ(Tiled({"--export-map", "json", "m.tmx", "saved.tmj"}).ExitCode, 0);
    nlohmann::json map = nlohmann::json::parse(GetText(Folder.Path / "saved.tmj"));
    for (auto& tileset : map["tilesets"]) {
        std::string source = tileset["source"];
        tileset["source"] = source.replace(source.size() - 3, 3, "tsj");
    }
    PutText(Folder.Path / "saved.tmj", map.dump());
    const ProgramRun imported = RunTmx(Folder.Path, {"import", "saved.tmj", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(imported.Err, "");
    EXPECT_TRUE(GetText(Folder.Path / "BACK.TXT") == original) << "not byte for byte";
}

// What an exported tileset shows in Tiled: each tile's value, and for the
// tiles the file GRAPHIC.GAM names, as Tiled reads them (its JSON of them).
TEST_F(TiledTest, TiledShowsEachTilesValueAndFile) {
    Export(RandomMap(3, 3, 61));
    ASSERT_EQ(Tiled({"--export-tileset", "json", "m-tiles.tsx", "t.tsj"}).ExitCode, 0);
    const nlohmann::json tileset = nlohmann::json::parse(GetText(Folder.Path / "t.tsj"));
    ASSERT_EQ(tileset["tiles"].size(), 256u);
    for (const auto& tile : tileset["tiles"]) {
        const int id = tile["id"];
        const int value = id - 128;
        std::map<std::string, nlohmann::json> properties;
        for (const auto& property : tile["properties"])
            properties[property["name"]] = property["value"];
        EXPECT_EQ(properties["value"], value) << id;
        // The fixture's tile list names T0.TIL to T49.TIL for -9 to 40.
        if (value >= -9 && value <= 40) {
            const std::string file = "T" + std::to_string(value + 9) + ".TIL";
            EXPECT_EQ(tile.value("type", ""), file) << id;
            EXPECT_EQ(properties["file"], file) << id;
        } else {
            EXPECT_FALSE(tile.contains("type")) << id;
        }
    }
}

// The shipped extension in Tiled: `tiled --export-map` reads a map file
// through it and writes one through it.
TEST_F(TiledTest, TiledExportsToAndFromMapFilesThroughTheExtension) {
    const std::string original = Export(RandomMap(14, 11, 62));
    PutText(Folder.Path / "LEVEL1.MAP", original);
    const ProgramRun written = Tiled({"--export-map", "mapedit", "m.tmx", "NEW.MAP"});
    ASSERT_EQ(written.ExitCode, 0) << written.Err;
    EXPECT_TRUE(GetText(Folder.Path / "NEW.MAP") == original) << "not byte for byte";

    const ProgramRun read = Tiled({"--export-map", "tmx", "LEVEL1.MAP", "read.tmx"});
    ASSERT_EQ(read.ExitCode, 0) << read.Err;
    const ProgramRun imported = RunTmx(Folder.Path, {"import", "read.tmx", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_TRUE(GetText(Folder.Path / "BACK.TXT") == original) << "not byte for byte";
    EXPECT_EQ(GetText(Folder.Path / "LEVEL1.MAP"), original) << "only read";

    // What the import tells reaches Tiled's standard error.
    ASSERT_EQ(Tiled({"--export-map", "tmx-grown", "m.tmx", "grown.tmx"}).ExitCode, 0);
    const ProgramRun grown = Tiled({"--export-map", "mapedit", "grown.tmx", "GROWN.MAP"});
    EXPECT_EQ(grown.ExitCode, 0) << grown.Err;
    EXPECT_NE(
        grown.Err.find(
            "mapedit-tmx: GROWN.MAP: layer \"traps\": 38 empty cells taken as 0: cell (15, 1), "
            "Tiled's 14, 0; cell (16, 1), Tiled's 15, 0; cell (15, 2), Tiled's "
            "14, 1; and 35 more\n"),
        std::string::npos)
        << grown.Err;

    // A map the import refuses: Tiled says why, and the map file stays as it was.
    ASSERT_EQ(Tiled({"--export-map", "tmx-flipped", "m.tmx", "flipped.tmx"}).ExitCode, 0);
    const ProgramRun refused = Tiled({"--export-map", "mapedit", "flipped.tmx", "LEVEL1.MAP"});
    EXPECT_NE(refused.ExitCode, 0);
    EXPECT_NE(refused.Err.find("mapedit-tmx: LEVEL1.MAP: layer \"rooms\", cell (3, 2), Tiled's 2, "
                               "1: the tile is flipped or rotated"),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(GetText(Folder.Path / "LEVEL1.MAP"), original);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path / "LEVEL1.BAK"));

    // A map file the extension cannot read: Tiled says why and writes nothing.
    PutText(Folder.Path / "BAD.MAP", "3 x\r\n");
    const ProgramRun bad = Tiled({"--export-map", "tmx", "BAD.MAP", "bad.tmx"});
    EXPECT_NE(bad.ExitCode, 0);
    EXPECT_NE(bad.Err.find("Runtime error 106"), std::string::npos) << bad.Err;
    EXPECT_FALSE(std::filesystem::exists(Folder.Path / "bad.tmx"));
}

// Tiled itself, its window on the test display, opens LEVEL1.MAP through
// the extension; a script of the test's edits it as a modder would (through
// Tiled's own document: its undo stack, Resize Map), saves it with Tiled's
// Save, and the map file on disk is the edited map, the old one LEVEL1.BAK;
// closed, the map leaves no scratch files.
class TiledWindowTest : public TiledTest {
protected:
    void SetUp() override {
        TiledTest::SetUp();
        WriteTiles(Game);
    }

    // The game's folder: the map and its tiles.
    const std::filesystem::path Game = Folder.Path / "game";

    // Runs Tiled on game/LEVEL1.MAP with `edit` (JavaScript on `map`, the opened
    // map, and `layer(name)`, `tileset(name)`) done on opening; then Save and
    // Close.
    // Tiled does not end on its own while it starts, so the test ends it
    // once the script has written its report.
    std::string OpenEditAndSave(const std::string& edit) {
        const std::filesystem::path report = Folder.Path / "report.txt";
        const std::string script = R"js(
function done(text) {
  const file = new TextFile(")js" + report.string() +
                                   R"js(", TextFile.WriteOnly);
  file.write(text);
  file.commit();
}
tiled.assetOpened.connect(function (map) {
  try {
    const layer = function (name) {
      for (let i = 0; i < map.layerCount; ++i) if (map.layerAt(i).name == name) return map.layerAt(i);
      throw new Error("no layer " + name);
    };
    const tileset = function (name) {
      for (const t of map.tilesets) if (t.name == name) return t;
      throw new Error("no tileset " + name);
    };
)js" + edit + R"js(
    tiled.trigger("Save");
    const saved = !map.modified;
    tiled.close(map);
    done(saved ? "saved" : "not saved");
  } catch (e) {
    done("failed: " + e);
  }
});
)js";
        const std::vector<std::string> environment = TiledEnvironment(Home.Path);
        PutText(Home.Path / ".config" / "tiled" / "extensions" / "edit.js", script);
        // Started in another folder, as from a desktop: the map is found by its path.
        testing_support::RunningProgram tiled = testing_support::StartProgram(
            "/usr/bin/tiled", {(Game / "LEVEL1.MAP").string()}, Home.Path.string(), environment);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        testing_support::Signal(tiled, SIGTERM);
        const testing_support::ProgramEnd end = testing_support::FinishProgram(tiled, 20);
        EXPECT_FALSE(end.TimedOut) << end.Err;
        // The map closed, the extension's scratch folders are gone (Tiled's
        // own files of its single instance stay, as it was ended).
        for (const std::string& entry : testing_support::Entries(Home.Path / "tmp")) {
            EXPECT_NE(entry.rfind("mapedit-tiled.", 0), 0u) << entry;
        }
        return std::filesystem::exists(report) ? GetText(report) : "no report: " + end.Err;
    }
};

TEST_F(TiledWindowTest, AMapFileOpenedEditedAndSavedInTiledIsTheEditedMapWithItsBackup) {
    const map::MapGrid grid = RandomMap(12, 9, 63);
    const std::string original = MapText(grid);
    PutText(Game / "LEVEL1.MAP", original);
    // Tiled counts cells from 0: its (3, 2) is the editor's (4, 3).
    EXPECT_EQ(OpenEditAndSave(R"js(
    const tiles = layer("tiles").edit();
    tiles.setTile(3, 2, tileset("tiles").tile(7 + 128));
    tiles.apply();
    const rooms = layer("rooms").edit();
    rooms.setTile(0, 0, tileset("numbers").tile(-5 + 128));
    rooms.setTile(11, 8, tileset("numbers").tile(127 + 128));
    rooms.apply();
    const traps = layer("traps").edit();
    traps.setTile(5, 4, tileset("numbers").tile(0));
    traps.apply();
)js"),
              "saved");
    map::MapGrid edited = grid;
    map::SetCell(edited.TileLayer, 4, 3, 7);
    map::SetCell(edited.RoomLayer, 1, 1, -5);
    map::SetCell(edited.RoomLayer, 12, 9, 127);
    map::SetCell(edited.TrapLayer, 6, 5, -128);
    EXPECT_TRUE(GetText(Game / "LEVEL1.MAP") == MapText(edited)) << "not byte for byte";
    EXPECT_TRUE(GetText(Game / "LEVEL1.BAK") == original);
}

// Map > Resize Map in Tiled: the new cells are empty in all three layers,
// and come into the map file as 0.
TEST_F(TiledWindowTest, AMapGrownByResizeMapInTiledHasItsNewCellsZero) {
    const map::MapGrid grid = RandomMap(6, 4, 64);
    PutText(Game / "LEVEL1.MAP", MapText(grid));
    EXPECT_EQ(OpenEditAndSave("    map.resize(Qt.size(8, 5), Qt.point(0, 0), false);\n"), "saved");
    map::MapGrid grown = grid;
    grown.MapWidth = 8;
    grown.MapHeight = 5;
    for (map::Layer* layer : {&grown.TileLayer, &grown.RoomLayer, &grown.TrapLayer}) {
        for (int y = 1; y <= 5; ++y) {
            for (int x = 1; x <= 8; ++x) {
                if (x > 6 || y > 4) map::SetCell(*layer, x, y, 0);
            }
        }
    }
    EXPECT_TRUE(GetText(Game / "LEVEL1.MAP") == MapText(grown)) << "not byte for byte";
    EXPECT_TRUE(GetText(Game / "LEVEL1.BAK") == MapText(grid));
}

// The same growth through the import: each layer's empty cells are told.
TEST_F(TiledTest, TheImportTellsTheCellsAResizedMapLeftEmpty) {
    Export(RandomMap(6, 4, 65));
    const ProgramRun grown = Tiled({"--export-map", "tmx-grown", "m.tmx", "grown.tmx"});
    ASSERT_EQ(grown.ExitCode, 0) << grown.Err;
    const ProgramRun imported = RunTmx(Folder.Path, {"import", "grown.tmx", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    const std::string cells =
        "16 empty cells taken as 0: cell (7, 1), Tiled's 6, 0; cell (8, 1), Tiled's 7, 0; cell "
        "(7, 2), Tiled's 6, 1; and 13 more\n";
    EXPECT_EQ(imported.Err, "mapedit-tmx: grown.tmx: layer \"tiles\": " + cells +
                                "mapedit-tmx: grown.tmx: layer \"rooms\": " + cells +
                                "mapedit-tmx: grown.tmx: layer \"traps\": " + cells);
}

}  // namespace
}  // namespace tmx_test
