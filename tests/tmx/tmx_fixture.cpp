// Fixtures for mapedit-tmx.
#include "tmx_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "map/map_file.h"
#include "support/child_run.h"

namespace tmx_test {

namespace {

// Formats of the test, in Tiled's scripting: the map copied as Tiled holds
// it, with one change, and written by Tiled's own TMX writer.
constexpr const char* FormatsScript = R"js(
function copyOf(map, change) {
  const copy = new TileMap();
  const grow = change.grow ? change.grow : [0, 0];
  copy.setSize(map.width + grow[0], map.height + grow[1]);
  copy.setTileSize(map.tileWidth, map.tileHeight);
  copy.orientation = map.orientation;
  copy.renderOrder = map.renderOrder;
  copy.infinite = change.infinite === true;
  copy.layerDataFormat = change.format;
  const tilesets = map.tilesets.slice();
  if (change.swapTilesets) tilesets.reverse();
  for (const tileset of tilesets) copy.addTileset(tileset);
  for (let i = 0; i < map.layerCount; ++i) {
    const layer = map.layerAt(i);
    const fresh = new TileLayer(layer.name);
    fresh.width = layer.width + grow[0];
    fresh.height = layer.height + grow[1];
    fresh.visible = layer.visible;
    const edit = fresh.edit();
    for (let y = 0; y < layer.height; ++y)
      for (let x = 0; x < layer.width; ++x)
        edit.setTile(x, y, layer.tileAt(x, y), layer.flagsAt(x, y));
    if (change.flipLayer === layer.name)
      edit.setTile(2, 1, layer.tileAt(2, 1), Tile.FlippedHorizontally);
    edit.apply();
    copy.addLayer(fresh);
  }
  return copy;
}
const changes = {
  "csv": { format: TileMap.CSV },
  "base64": { format: TileMap.Base64 },
  "zlib": { format: TileMap.Base64Zlib },
  "gzip": { format: TileMap.Base64Gzip },
  "zstd": { format: TileMap.Base64Zstandard },
  "xml": { format: TileMap.XML },
  "swapped": { format: TileMap.CSV, swapTilesets: true },
  "flipped": { format: TileMap.CSV, flipLayer: "rooms" },
  "infinite": { format: TileMap.CSV, infinite: true },
  "grown": { format: TileMap.CSV, grow: [2, 1] },
};
for (const key in changes) {
  const change = changes[key];
  for (const kind of ["tmx", "json"]) {
    tiled.registerMapFormat((kind == "tmx" ? "tmx-" : "tmj-") + key, {
      name: kind + ", " + key, extension: kind == "tmx" ? "tmx" : "tmj",
      write: function(map, fileName) {
        const error = tiled.mapFormat(kind).write(copyOf(map, change), fileName);
        return error ? error : undefined;
      }
    });
  }
}
)js";

// The colour of pixel (x, y) of a tile: stripes of its own colours, with
// colour 0 in places, so that a shifted or recoloured picture shows.
char TilePixel(int tile, int x, int y) {
    // One step right moves the pattern on by one and one step down by two, so a picture shifted by
    // a pixel no longer matches.
    const int pattern = (x + 2 * y + tile) % 7;
    // Tile 5 at (2, 0) has pattern 0 and takes colour 0; at (0, 0) its pattern 5 gives 1 + 19 % 15
    // = 5. Tile 6 with the same pattern gives 6, so swapped tiles show too.
    return static_cast<char>(pattern == 0 ? 0 : 1 + (tile + 9 + pattern) % 15);
}

}  // namespace

void WriteTiles(const std::filesystem::path& folder, bool mixedSizes) {
    std::filesystem::create_directories(folder);
    std::string list;
    // File numbers start at 0 while tiles start at -9: tile -9 is T0.TIL and tile 40 is T49.TIL.
    for (int tile = -9; tile <= 40; ++tile) {
        const std::string name = "T" + std::to_string(tile + 9) + ".TIL";
        list += name + "\r\n";
        const int width = mixedSizes && tile == 5 ? 20 : mixedSizes && tile == 6 ? 40 : 30;
        const int height = mixedSizes && tile == 5 ? 15 : mixedSizes && tile == 6 ? 32 : 25;
        // A tile file is one byte of width, one of height, then a byte per pixel row by row, so a
        // 30 x 25 tile takes 2 + 750 = 752 bytes.
        std::string bytes = {static_cast<char>(width), static_cast<char>(height)};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) bytes += TilePixel(tile, x, y);
        }
        PutText(folder / name, bytes);
    }
    PutText(folder / "GRAPHIC.GAM", list);
}

map::MapGrid RandomMap(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-128, 127);
    map::MapGrid grid;
    grid.MapWidth = static_cast<std::int16_t>(width);
    grid.MapHeight = static_cast<std::int16_t>(height);
    // A zero or negative side is kept in the grid as given but yields no cells, so the loop and
    // its modulo are never reached with a wrong count.
    const int cells = width > 0 && height > 0 ? width * height : 0;
    // Every value once at a random offset, when the map has room for them all.
    const int start = value(random) + 128;
    for (int i = 0; i < cells; ++i) {
        const int x = i % width + 1;
        const int y = i / width + 1;
        // The 256 cells that count from 0 to 255 after the offset get the fixed values, wrapping
        // at the map's end. With 400 cells and start 10, cells 0 to 245 take 10 to 255 and cells
        // 390 to 399 take 0 to 9.
        const bool every = cells >= 256 && (i + start) % cells < 256;
        // Beyond 127 this is no cell value; it is used only where `every` holds.
        const int fixed = (i + start) % cells - 128;
        map::SetCell(grid.TileLayer, x, y, every ? fixed : value(random));
        // The rooms run through the same values backwards, from 127 down to -128, so a mix-up with
        // the tiles layer shows in the fixed cells.
        map::SetCell(grid.RoomLayer, x, y, every ? 127 - (fixed + 128) : value(random));
        // The traps run through them shifted by 77: the first is -51, and after 127 they go on at
        // -128. The modulo keeps this a permutation, so no value is lost.
        map::SetCell(grid.TrapLayer, x, y, every ? (fixed + 128 + 77) % 256 - 128 : value(random));
    }
    return grid;
}

std::string MapText(const map::MapGrid& grid) {
    const std::vector<std::uint8_t> bytes = map::FormatMapFile(grid);
    return {bytes.begin(), bytes.end()};
}

// Returns nothing because a fatal gtest assertion needs a void function; it ends only this
// function, and the caller goes on.
void PutText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the "\r\n" of the tile list and the bytes of pictures as they are.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, so that an error in flushing the last bytes is seen as well.
    out.close();
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A file that cannot be opened gives an empty string and no test failure.
std::string GetText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& program,
                      const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
    const testing_support::ChildResult child = testing_support::RunInChild([&] {
        // The folder is changed before the program starts, so a relative program path would be
        // looked up from `folder`.
        if (::chdir(folder.c_str()) != 0) std::_Exit(testing_support::SetupFailed);
        std::vector<std::string> env = environment;
        env.push_back("PATH=/usr/bin:/bin");
        // execve takes pointers to non-const char and a null at the end of the list; the first
        // entry is the program's own path.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // These pointers lead into the strings of `env`, so PATH has to be added before they are
        // taken.
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _Exit leaves without running the exit handlers copied
        // from the test process.
        std::_Exit(testing_support::SetupFailed);
    });
    // Not fatal, so the caller still gets the output of a program that a signal ended.
    EXPECT_TRUE(child.Exited) << program << " ended by signal " << child.Signal << "\n"
                              << child.Err;
    return {child.ExitCode, child.Out, child.Err};
}

ProgramRun RunTmx(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    return RunProgram(folder, MAPEDIT_TMX_PROGRAM, args, {});
}

ProgramRun RunRender(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    return RunProgram(folder, MAPEDIT_RENDER_PROGRAM, args, {});
}

ProgramRun RunTiled(const std::filesystem::path& folder, const std::filesystem::path& home,
                    const std::string& program, const std::vector<std::string>& args) {
    // Comes first because it creates the extensions folder that the script is then written to.
    const std::vector<std::string> environment = TiledEnvironment(home);
    PutText(home / ".config" / "tiled" / "extensions" / "formats.js", FormatsScript);
    return RunProgram(folder, "/usr/bin/" + program, args, environment);
}

std::vector<std::string> TiledEnvironment(const std::filesystem::path& home) {
    const std::filesystem::path runtime = home / "runtime";
    const std::filesystem::path extensions = home / ".config" / "tiled" / "extensions";
    std::filesystem::create_directories(extensions);
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(home / "tmp");
    // The XDG rules want the runtime folder open to its owner alone, so the permissions are
    // replaced, not added to.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // Overwriting lets several runs share one `home`.
    std::filesystem::copy_file(MAPEDIT_SOURCE_DIR "/src/tmx/mapedit.js", extensions / "mapedit.js",
                               std::filesystem::copy_options::overwrite_existing);
    const char* display = std::getenv("DISPLAY");
    // This list replaces the inherited environment whole, so the display has to be passed on by
    // hand. RunProgram adds PATH.
    return {"DISPLAY=" + std::string(display != nullptr ? display : ""), "QT_QPA_PLATFORM=xcb",
            "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(),
            "XDG_STATE_HOME=" + (home / ".local" / "state").string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            // The extension's program, and its folders inside the test's.
            "MAPEDIT_TMX=" MAPEDIT_TMX_PROGRAM, "TMPDIR=" + (home / "tmp").string()};
}

}  // namespace tmx_test
