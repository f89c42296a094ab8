// mapedit-tiles: the tile pictures to PNG pictures in the 16 EGA colours and
// back, and the tile list checked as the editor reads it. Reads the tiles as
// the editor does; writes every file through the write service, each tile
// file and the tile list it replaces kept as NAME.BAK.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/graph/page.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "tiles/tile_library.h"
#include "tiles/tile_list.h"
#include "tileset/check.h"
#include "tileset/command_line.h"
#include "tileset/quantize.h"
#include "tileset/sheet.h"

namespace {

// The most of a PNG file that is read: a picture of 64 Mi pixels needs less.
constexpr std::size_t PngReadMax = 512UL * 1024 * 1024;
// The most of a tile file kept for its backup: far more than its rules read.
constexpr std::size_t TileFileKeepMax = 1024UL * 1024;

// Ends a refused run with RefusedExit. It never returns, so a caller tests for an error, calls
// this, and goes on below knowing the step succeeded.
[[noreturn]] void Fail(const std::string& message) {
    platform::TellAndEnd(message, tileset::RefusedExit);
}

// Text on standard output; a text that does not get out ends the run with 1.
void Print(const std::string& text) {
    // Cleared first, so that the ENOSPC test below sees an error of this write and not one left by
    // an earlier call.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // The text may still sit in the stream's buffer after fwrite, so a full disk can show only at
    // the flush.
    if (!written || std::fflush(stdout) != 0) {
        std::clearerr(stdout);
        Fail("cannot write the report to standard output: " +
             std::string(errno == ENOSPC ? "the disk is full" : "the output failed"));
    }
}

// The path, absolute, before the run enters the tile folder.
std::string Placed(const std::string& path) {
    std::string absolute, error;
    if (!platform::AbsolutePath(path, absolute, error)) Fail("cannot place " + path + ": " + error);
    return absolute;
}

// Changes the current folder for the rest of the run, so a relative path the user gave must be
// read or made absolute before this call. An empty name means staying in the folder the run began
// in.
void EnterTileFolder(const std::string& folder) {
    std::string error;
    if (!folder.empty() && !platform::EnterFolder(folder, error)) {
        Fail("cannot open the tile folder " + folder + ": " + error);
    }
}

// Reads and decodes a PNG, or ends the run with a reason that names the file as `shown`; a caller
// needs no error check of its own.
platform::PngPixels ReadPicture(const std::string& path, const std::string& shown) {
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::ReadFileStart(path, PngReadMax, bytes);
    if (read.Error != 0) Fail("cannot read " + shown + ": " + read.Why);
    // The read stops at PngReadMax bytes, and a picture cut off there must not reach the decoder,
    // which would blame the data and not the size.
    if (read.More)
        Fail("cannot read " + shown + ": it is larger than any picture this program reads");
    platform::PngPixels picture;
    std::string error;
    if (!platform::DecodePng(bytes, picture, error)) Fail("cannot read " + shown + ": " + error);
    return picture;
}

void WriteOut(const std::string& path, const std::string& shown,
              std::span<const std::uint8_t> bytes, const platform::WriteRequest& request = {}) {
    if (const int number = platform::WritePath(path, bytes, request); number != 0) {
        Fail("cannot write " + shown + ": " + platform::FileErrorText(number, path));
    }
}

// A user's file (a tile file, the tile list) replaced by `bytes`, the version
// found kept as its .BAK; "" or where the old version is kept, for the report.
std::string SaveUserFile(const std::string& name, std::span<const std::uint8_t> bytes,
                         bool* wroteNothing = nullptr) {
    // Carries what was found on disk into SaveWholeFile and brings back the backup's place and
    // whether anything was written, so those two are read only after the save.
    platform::DocumentRecord record;
    std::vector<std::uint8_t> old;
    const platform::FileRead read =
        platform::ReadFileStart(name, TileFileKeepMax, old, &record.Stamp);
    // Only a complete read counts as the old contents: the first TileFileKeepMax bytes of a longer
    // file are not that file.
    if (read.Error == 0 && !read.More) record.Loaded = old;
    // A file that is not there yet is no error here, there is just no old version to hand over.
    // Any other read error ends the run before the file is touched.
    if (read.Error != 0 && read.Error != platform::DosFileNotFound) {
        Fail("cannot read " + name + " before replacing it: " + read.Why);
    }
    if (const int number = platform::SaveWholeFile(name, bytes, record); number != 0) {
        Fail("cannot write " + name + ": " +
             platform::FileErrorText(number, platform::ResolveFileName(name)));
    }
    if (wroteNothing != nullptr) *wroteNothing = record.LastWroteNothing;
    // Beside the file, named as the file was; elsewhere (the rescue folder), whole.
    if (record.Backup.empty()) return "";
    return record.Backup == platform::BackupName(platform::ResolveFileName(name))
               ? platform::BackupName(name)
               : platform::ShownPath(record.Backup);
}

// The tail of a report line; nothing at all when no backup was made, so callers append it without
// a test.
std::string KeptAs(const std::string& backup) {
    return backup.empty() ? "" : "; the old file is kept as " + backup;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Draws the loaded tile table into one PNG. The sheet's path is made absolute before the tile
// folder is entered; otherwise a relative name would land in the tile folder and not where the
// user started.
void Export(const tileset::TilesOptions& options) {
    const std::string sheetPath = Placed(options.First);
    EnterTileFolder(options.TileFolder);
    tiles::LoadTileLibrary();
    // With 14 x 10 cells of the smallest size, 30 x 25, the sheet is 420 x 250 pixels; one larger
    // tile widens every cell.
    const tileset::Sheet sheet = tileset::MakeSheet(tiles::Table);
    const auto palette = tileset::SheetPalette();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::EncodePalettePng(sheet.Width, sheet.Height, sheet.Pixels.data(), palette, bytes,
                                    error)) {
        Fail("cannot make the sheet: " + error);
    }
    WriteOut(sheetPath, options.First, bytes);
    Print("wrote " + options.First + ": " + SizeText(sheet.Width, sheet.Height) +
          " pixels, cells of " + SizeText(sheet.CellWidth, sheet.CellHeight) + "\n");
}

// Works in two halves: read, compare and collect errors first, then write. The PNG is read before
// the tile folder is entered because its path is relative to the starting folder. Messages of the
// first half can therefore say that nothing was written.
void Import(const tileset::TilesOptions& options) {
    const platform::PngPixels png = ReadPicture(options.First, options.First);
    std::vector<tileset::SheetCell> cells;
    std::string error;
    if (!tileset::ReadSheetCells(png, options.DitherKind,
                                 static_cast<std::uint8_t>(options.ClearColor), cells, error)) {
        Fail("cannot import " + options.First + ": " + error + "; nothing written");
    }
    EnterTileFolder(options.TileFolder);
    tiles::LoadTileLibrary();
    std::vector<std::string> errors;
    const std::vector<tileset::TileChange> changes =
        tileset::PlanImport(cells, tiles::Table, errors);
    // Every disagreement is told before the run ends, so that the user can mend the sheet in one
    // go. This must stay above the first write.
    if (!errors.empty()) {
        for (const std::string& line : errors) platform::Tell(options.First + ": " + line);
        Fail("cannot import " + options.First + ": nothing written");
    }
    // New files first and the list last, so that the list never names a file
    // that is not there.
    std::vector<std::pair<int, std::string>> listed;
    std::string report;
    for (const tileset::TileChange& change : changes) {
        if (!change.NewFile) continue;
        const std::vector<std::uint8_t> bytes = tiles::EncodeTileFile(change.Image);
        const std::string path = platform::ResolveFileName(change.File);
        platform::WriteRequest request;
        // The name comes from the plan and not from the tile list, so a file already there belongs
        // to something else: the write is refused instead of replacing it.
        request.MustBeNew = true;
        if (const int number = platform::WritePath(path, bytes, request); number != 0) {
            Fail("cannot write the new tile file " + change.File + " for tile " +
                 std::to_string(change.Tile) + ": " +
                 (number == platform::DosFileExists
                      ? "a file of that name is there already and the tile list does not name it"
                      : platform::FileErrorText(number, path)));
        }
        // Remembered for the list, which is changed only after all the tile files are written.
        listed.emplace_back(change.Tile, change.File);
        report += "new " + change.File + ": tile " + std::to_string(change.Tile) + ", " +
                  change.What + "\n";
    }
    for (const tileset::TileChange& change : changes) {
        // The second pass takes the files the list already names; these are replaced through
        // SaveUserFile, which also tells where the old version went.
        if (change.NewFile) continue;
        const std::string backup = SaveUserFile(change.File, tiles::EncodeTileFile(change.Image));
        report += "wrote " + change.File + ": tile " + std::to_string(change.Tile) + ", " +
                  change.What + KeptAs(backup) + "\n";
    }
    // With no new file the list has nothing to gain and is neither read nor rewritten.
    if (!listed.empty()) {
        std::vector<std::uint8_t> list;
        const platform::FileRead read =
            platform::ReadFileStart(tiles::TileListName, TileFileKeepMax, list);
        if (read.Error != 0)
            Fail(std::string("cannot read ") + tiles::TileListName + ": " + read.Why);
        std::string lines;
        for (const auto& [tile, name] : listed) {
            // Each name goes into the result of the one before, so several new tiles cost one
            // rewrite of the list and one backup. Saving inside the loop would make a later backup
            // hold a half-changed list.
            list = tiles::WithNameOnLine(list, tile, name);
            lines += (lines.empty() ? "" : ", ") + std::to_string(tile - tiles::FirstTile + 1);
        }
        const std::string backup = SaveUserFile(tiles::TileListName, list);
        report += std::string("wrote ") + tiles::TileListName + ": the new files named on line" +
                  (listed.size() == 1 ? " " : "s ") + lines + KeptAs(backup) + "\n";
    }
    report += changes.empty()
                  ? "no tile changed: nothing written\n"
                  : std::to_string(changes.size()) +
                        (changes.size() == 1 ? " tile file written\n" : " tile files written\n");
    Print(report);
}

// Loads one tile file into the table's first slot, which is why the picture is then taken from
// Images[0], and writes it enlarged by a whole factor. No tile folder is entered, so both names
// are relative to the starting folder.
void ToPng(const tileset::TilesOptions& options) {
    tiles::LoadTileImage(options.First, tiles::FirstTile);
    const tiles::TileImage& image = tiles::Table.Images[0];
    const platform::ImageHeader size = platform::HeaderOf(image.data());
    // A tile with a side of 0 has no pixels to write, so it is refused before the buffer is sized.
    if (size.Width == 0 || size.Height == 0) {
        Fail("the tile file " + options.First + " is " + SizeText(size.Width, size.Height) +
             " pixels: no picture to write");
    }
    const int scale = options.Scale;
    const int width = size.Width * scale, height = size.Height * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    const std::uint8_t* from = platform::ImagePixels(image.data());
    for (int y = 0; y < height; ++y) {
        // Integer division repeats each source pixel as a scale x scale block. At scale 3 a 30 x
        // 25 tile becomes 90 x 75: columns 0 to 2 read source column 0, column 89 reads 29. The
        // scale must be at least 1.
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                from[(y / scale) * size.Width + x / scale];
    }
    std::string error;
    if (!platform::WritePng(options.Second, width, height, pixels.data(), error)) {
        Fail("cannot write " + options.Second + ": " + error);
    }
}

// Turns any PNG into one tile file: expand to ARGB, fit to the wanted size, reduce to the EGA
// colours, then put the size in front and save.
void FromPng(const tileset::TilesOptions& options) {
    const platform::PngPixels png = ReadPicture(options.First, options.First);
    int width = png.Width, height = png.Height;
    // A width of 0 means that no size was asked for, so the picture keeps its own and must fit as
    // it is. With a size given, a larger picture is let through to be fitted.
    if (options.Width == 0 && (width > tiles::TileSideMax || height > tiles::TileSideMax)) {
        Fail(
            options.First + " is " + SizeText(width, height) +
            " pixels, and a tile is at most 255 x 255: give --size WxH to fit it; nothing written");
    }
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = platform::PixelArgb(png, i);
    // Fitting comes before the colours are reduced, so that it works on the full colours. A
    // picture already of the wanted size goes on untouched.
    if (options.Width != 0 && (options.Width != width || options.Height != height)) {
        argb = tileset::FitPicture(argb, width, height, options.Width, options.Height);
        width = options.Width;
        height = options.Height;
    }
    const std::vector<std::uint8_t> colors = tileset::QuantizeToEga(
        argb, width, height, options.DitherKind, static_cast<std::uint8_t>(options.ClearColor));
    // A tile file starts with width and height in one byte each, so neither may pass 255; the
    // colours follow, one byte a pixel, row by row. A 30 x 25 tile takes 2 + 750 = 752 bytes.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(width),
                                    static_cast<std::uint8_t>(height)};
    bytes.insert(bytes.end(), colors.begin(), colors.end());
    bool wroteNothing = false;
    const std::string backup = SaveUserFile(options.Second, bytes, &wroteNothing);
    Print(wroteNothing ? options.Second + " holds that picture already: not written\n"
                       : "wrote " + options.Second + ": " + SizeText(width, height) + " pixels" +
                             KeptAs(backup) + "\n");
}

// Looks at the raw bytes of the list and does not load the tile library. The report is printed
// whether or not there are faults; the exit code alone tells a script which it was.
int Check(const tileset::TilesOptions& options) {
    EnterTileFolder(options.TileFolder);
    bool more = false;
    const std::vector<std::uint8_t> list = tiles::ReadTileListBytes(more);
    const tileset::CheckReport report = tileset::CheckTileList(list);
    Print(tileset::FormatCheckReport(report));
    return report.AnyFault() ? tileset::RefusedExit : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program's name. With an argc of 0 there is no name to skip, and the range is empty
    // instead of running backwards.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tileset::TilesOptions options;
    std::string error;
    if (!tileset::ParseCommandLine(args, options, error)) {
        platform::TellAndEnd(error + " (see " + platform::ProgramName() + " --help)",
                             tileset::UsageExit);
    }
    // Both are answered before the switch, since a command line with only --help has no command to
    // run and Action would hold just its default.
    if (options.Help) platform::PrintAndEnd(tileset::UsageText, "the help text");
    if (options.Version) platform::PrintAndEnd(tileset::VersionText, "the version");
    // Check alone returns a code of its own. The other commands end the run through Fail when
    // something goes wrong, so coming back from them means success.
    switch (options.Action) {
    case tileset::Command::Export: Export(options); break;
    case tileset::Command::Import: Import(options); break;
    case tileset::Command::ToPng: ToPng(options); break;
    case tileset::Command::FromPng: FromPng(options); break;
    case tileset::Command::Check: return Check(options);
    }
    return 0;
}
