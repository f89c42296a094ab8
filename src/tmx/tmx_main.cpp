// mapedit-tmx: a map to a Tiled TMX map and back. Export reads the map and
// the tiles as the editor does, draws the tilesets' pictures through the
// editor's view on pictures of its own (no display, no editor), and writes
// the map and its tilesets; import reads a TMX map and writes the map file
// through the map's own save.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/files/utf8_path.h"
#include "platform/picture/png_file.h"
#include "platform/program_name.h"
#include "platform/run_error.h"
#include "tiles/tile_library.h"
#include "tmx/command_line.h"
#include "tmx/map_source.h"
#include "tmx/tiled_json.h"
#include "tmx/tmx_export.h"
#include "tmx/tmx_map.h"

namespace {

[[noreturn]] void Fail(const std::string& message, int exitCode) {
    platform::TellAndEnd(message, exitCode);
}

// Whether bytes are a Tiled file (XML or JSON) rather than a map file,
// whose text starts with its size.
bool IsTiledText(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '<' || c == '{';
    }
    return false;
}

// A file of the export, by its path used whole. One that is replaced
// (`previous`: what it held) keeps that as its backup, BackupName. Beside a
// map file of the same name (LEVEL1.MAP beside LEVEL1.tmx, both backed up
// as LEVEL1.BAK) that name holds the map's own backup, which a Tiled file
// must not take: the previous version then goes to the name with ".BAK"
// added (LEVEL1.tmx.BAK).
void WriteText(const std::string& path, const std::string& text,
               const std::vector<std::uint8_t>* previous = nullptr) {
    const auto write = [](const std::string& name, std::span<const std::uint8_t> bytes,
                          bool keepBackup) {
        // A file of its own: its first version found is the backup, as a map's is.
        platform::DocumentRecord document;
        platform::WriteRequest request;
        if (keepBackup) request.Document = &document;
        if (const int number = platform::WritePath(name, bytes, request); number != 0) {
            Fail("cannot write " + name + ": " +
                     platform::FileErrorText(number, platform::ResolveFileName(name)),
                 tmx::RefusedExit);
        }
    };
    bool keepBackup = true;
    std::vector<std::uint8_t> backup;
    if (previous != nullptr &&
        platform::ReadFileStart(platform::BackupName(path), 4096, backup, nullptr).Error == 0 &&
        !IsTiledText(backup)) {
        write(path + ".BAK", *previous, false);
        keepBackup = false;
    }
    write(path,
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                        text.size()),
          keepBackup);
}

// A Tiled file read whole with its bound: 0, or 2 or 3 when there is none
// (no file, no folder); any other failure ends the run.
int ReadTiledFile(const std::string& path, std::size_t bound, std::vector<std::uint8_t>& bytes,
                  const std::string& what) {
    const platform::FileRead read = platform::ReadFileStart(path, bound, bytes, nullptr);
    if (read.Error == platform::DosFileNotFound || read.Error == platform::DosPathNotFound) {
        return read.Error;
    }
    if (read.Error != 0) {
        Fail("cannot read " + path + ": " +
                 (read.Why.empty() ? platform::FileErrorText(read.Error, read.Path) : read.Why) +
                 what,
             tmx::RefusedExit);
    }
    if (read.More) {
        Fail(path + " is larger than " + std::to_string(bound / (1024 * 1024)) +
                 " MiB, more than a Tiled map or tileset here holds" + what,
             tmx::RefusedExit);
    }
    return 0;
}

// The text of one tileset of the export, the file already there kept but
// for what the export writes.
std::string TilesetText(const std::string& path, std::string_view name, const std::string& image,
                        std::span<const std::string> tileNames, std::vector<std::uint8_t>& existing,
                        bool& replacing) {
    replacing = ReadTiledFile(path, tmx::TilesetReadMax, existing, "; nothing written") == 0;
    if (!replacing) return tmx::FormatTileset(name, image, tileNames);
    std::string text;
    std::string error;
    if (!tmx::UpdateTileset(existing, name, image, tileNames, text, error)) {
        Fail(path + " is there and " + error + "; nothing written", tmx::RefusedExit);
    }
    return text;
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
    // The tile file GRAPHIC.GAM names for each value, by tile id.
    std::vector<std::string> tileNames(tmx::ValueCount);
    for (int id = 0; id < tmx::ValueCount; ++id) {
        tileNames[static_cast<std::size_t>(id)] = tiles::TileNameOf(id + tmx::FirstValue);
    }
    if (!platform::EnterFolder(here, error)) {
        Fail("cannot go back to " + here + ": " + error, tmx::RefusedExit);
    }

    // Every text is made before anything is written: a map or tileset
    // already there that cannot be brought up to date stops the export
    // with nothing changed.
    const tmx::ExportFiles files = tmx::ExportFilesFor(options.TmxFile);
    const std::string folder =
        platform::Utf8FromPath(platform::PathFromUtf8(files.Map).parent_path());
    tmx::ExportNames names{files.TilesTsxName, files.NumbersTsxName, files.TilesPngName,
                           files.NumbersPngName, tileNames};
    std::vector<std::uint8_t> tilesBefore, numbersBefore, mapBefore;
    bool tilesThere = false, numbersThere = false;
    const std::string tilesText =
        TilesetText(files.TilesTsx, tmx::TilesTilesetName, files.TilesPngName, tileNames,
                    tilesBefore, tilesThere);
    const std::string numbersText =
        TilesetText(files.NumbersTsx, tmx::NumbersTilesetName, files.NumbersPngName, {},
                    numbersBefore, numbersThere);
    std::string mapText;
    const bool mapThere =
        ReadTiledFile(files.Map, tmx::MapReadMax, mapBefore, "; nothing written") == 0;
    if (mapThere) {
        const bool updated =
            tmx::LooksLikeJson(mapBefore)
                ? tmx::UpdateTmjMap(mapBefore, folder, map::Grid, names, mapText, error)
                : tmx::UpdateTmxMap(mapBefore, folder, map::Grid, names, mapText, error);
        if (!updated)
            Fail(files.Map + " is there and " + error + "; nothing written", tmx::RefusedExit);
    } else {
        mapText = tmx::WantsJson(files.Map)
                      ? tmx::FormatTmjMap(map::Grid, files.TilesTsxName, files.NumbersTsxName)
                      : tmx::FormatTmxMap(map::Grid, files.TilesTsxName, files.NumbersTsxName);
    }
    // The map last, so that it never names tilesets that are not there.
    WritePicture(files.TilesPng, pictures.Tiles, platform::NoClearColor);
    WritePicture(files.NumbersPng, pictures.Numbers, tmx::ClearColor);
    WriteText(files.TilesTsx, tilesText, tilesThere ? &tilesBefore : nullptr);
    WriteText(files.NumbersTsx, numbersText, numbersThere ? &numbersBefore : nullptr);
    WriteText(files.Map, mapText, mapThere ? &mapBefore : nullptr);
}

void Import(const tmx::TmxOptions& options) {
    std::vector<std::uint8_t> bytes;
    const std::string notWritten = "; " + options.MapFile + " not written";
    if (const int number = ReadTiledFile(options.TmxFile, tmx::MapReadMax, bytes, notWritten);
        number != 0) {
        Fail("cannot read " + options.TmxFile + ": " +
                 platform::FileErrorText(number, platform::ResolveFileName(options.TmxFile)) +
                 notWritten,
             tmx::RefusedExit);
    }
    const std::string folder =
        platform::Utf8FromPath(platform::PathFromUtf8(options.TmxFile).parent_path());
    static map::MapGrid read;
    std::vector<std::string> notes;
    std::string error;
    if (!tmx::ParseTmxMap(bytes, folder, read, notes, error)) {
        Fail(options.TmxFile + ": " + error + notWritten, tmx::RefusedExit);
    }
    // What the map file cannot keep is named, so that nothing goes unseen.
    for (const std::string& note : notes) {
        platform::Tell(options.TmxFile + ": " + note);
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
    if (options.Help)
        platform::PrintAndEnd(std::string(tmx::UsageText) + platform::ManualLine("mapedit-tmx"),
                              "the help text");
    if (options.Version) platform::PrintAndEnd(tmx::VersionText, "the version");
    if (options.Action == tmx::Command::Export) {
        Export(options);
    } else {
        Import(options);
    }
    return 0;
}
