// mapedit-tmx: a map to a Tiled TMX map and back. Export reads the map and
// the tiles as the editor does, draws the tilesets' pictures through the
// editor's view on pictures of its own (no display, no editor), and writes
// the map and its tilesets; import reads a TMX map and writes the map file through the
// map's own save.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "tiles/tile_library.h"
#include "tmx/command_line.h"
#include "tmx/tmx_export.h"
#include "tmx/tmx_map.h"

namespace {

[[noreturn]] void Fail(const std::string& message, int exitCode) {
    platform::TellAndEnd(message, exitCode);
}

void WriteText(const std::string& path, const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (const int number = platform::WriteWholeFile(path, bytes); number != 0) {
        Fail("cannot write " + path + ": " +
                 platform::FileErrorText(number, platform::ResolveFileName(path)),
             tmx::RefusedExit);
    }
}

void WritePicture(const std::string& path, const render::MapPicture& picture, int clearColor) {
    std::string error;
    if (!platform::WritePng(path, picture.Width, picture.Height, picture.Pixels.data(), error,
                            clearColor)) {
        Fail("cannot write " + path + ": " + error, tmx::RefusedExit);
    }
}

void Export(const tmx::TmxOptions& options) {
    map::ReadMapFile(options.MapFile);

    // The tiles are loaded from the current folder, so the run moves to the
    // tile folder for them and comes back before writing by the names given.
    std::string here;
    std::string error;
    if (!platform::AbsolutePath(".", here, error)) {
        Fail("cannot tell the current folder: " + error, tmx::RefusedExit);
    }
    if (!options.TileFolder.empty() && !platform::EnterFolder(options.TileFolder, error)) {
        Fail("cannot open the tile folder " + options.TileFolder + ": " + error, tmx::RefusedExit);
    }
    tiles::LoadTileLibrary();
    const tmx::TilesetPictures pictures = tmx::DrawTilesetPictures(tiles::Table);
    if (!platform::EnterFolder(here, error)) {
        Fail("cannot go back to " + here + ": " + error, tmx::RefusedExit);
    }

    // The map last, so that it never names tilesets that are not there.
    const tmx::ExportFiles files = tmx::ExportFilesFor(options.TmxFile);
    WritePicture(files.TilesPng, pictures.Tiles, platform::NoClearColor);
    WritePicture(files.NumbersPng, pictures.Numbers, tmx::ClearColor);
    WriteText(files.TilesTsx, tmx::FormatTileset(tmx::TilesTilesetName, files.TilesPngName));
    WriteText(files.NumbersTsx, tmx::FormatTileset(tmx::NumbersTilesetName, files.NumbersPngName));
    WriteText(files.Map, tmx::FormatTmxMap(map::Grid, files.TilesTsxName, files.NumbersTsxName));
}

void Import(const tmx::TmxOptions& options) {
    std::vector<std::uint8_t> bytes;
    if (const platform::FileRead read = platform::ReadFileStart(options.TmxFile, SIZE_MAX, bytes);
        read.Error != 0) {
        Fail("cannot read " + options.TmxFile + ": " + read.Why, tmx::RefusedExit);
    }
    const std::string folder = std::filesystem::path(options.TmxFile).parent_path().string();
    static map::MapGrid read;
    std::string error;
    if (!tmx::ParseTmxMap(bytes, folder, read, error)) {
        Fail(options.TmxFile + ": " + error + "; " + options.MapFile + " not written",
             tmx::RefusedExit);
    }
    map::Grid = read;
    map::WriteMapFile(options.MapFile);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tmx::TmxOptions options;
    std::string error;
    if (!tmx::ParseCommandLine(args, options, error)) {
        Fail(error + " (see " + platform::ProgramName() + " --help)", tmx::UsageExit);
    }
    if (options.Help) platform::PrintAndEnd(tmx::UsageText, "the help text");
    if (options.Version) platform::PrintAndEnd(tmx::VersionText, "the version");
    if (options.Action == tmx::Command::Export) {
        Export(options);
    } else {
        Import(options);
    }
    return 0;
}
