// What each command of mapedit-git does.
#include "mapgit/commands.h"

#include <cstdio>
#include <memory>

#include "map/map_file.h"
#include "mapgit/change_picture.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/picture/png_file.h"
#include "platform/process/child_program.h"
#include "platform/program_name.h"
#include "platform/run_error.h"
#include "render/map_picture.h"
#include "tiles/tile_library.h"

namespace mapgit {

namespace {

// Carries out the four commands: each Run function takes the parsed options and returns the exit
// code. Diff and merge read their maps through ReadMap, compare or merge them, and give their text
// result before any picture, so a picture that fails does not cost the list. Setup changes git's
// config and .gitattributes instead, so that git calls textconv and merge by itself. Trouble found
// here goes to Fail, which does not return; the helpers therefore hand back no error, and code
// after them may count on their success.
[[noreturn]] void Fail(const std::string& message) { platform::TellAndEnd(message, TroubleExit); }

// Text on standard output; a failed write (a closed pipe, a full disk) is trouble.
void Print(std::string_view text) {
    // Standard output is buffered, so a full disk may show only when the buffer is flushed;
    // without the flush the exit code could report success for lost text.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        Fail("cannot write to standard output");
    }
}

// The longest .gitattributes that setup adds its lines to.
constexpr std::size_t AttributesReadMax = 1024 * 1024;

// The span only views the text, which must outlive it. A temporary such as `head + list` lasts
// until the call it is passed to has returned.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Draws `left` and `right` with their frames into the PNG `output`, the tiles
// read from `tileFolder` (or the current folder) as mapedit-render reads them.
void WritePicture(const GitOptions& options, const map::MapGrid& left,
                  const std::vector<CellBlock>& leftFrames, const map::MapGrid& right,
                  const std::vector<CellBlock>& rightFrames) {
    std::string output;
    std::string here;
    std::string error;
    // Both paths are made absolute before the tile folder is entered; a relative --picture name
    // would otherwise land in the tile folder.
    if (!platform::AbsolutePath(options.PictureFile, output, error) ||
        !platform::AbsolutePath(".", here, error)) {
        Fail("cannot place " + options.PictureFile + ": " + error);
    }
    if (!options.TileFolder.empty() && !platform::EnterFolder(options.TileFolder, error)) {
        Fail("cannot open the tile folder " + options.TileFolder + ": " + error);
    }
    tiles::LoadTileLibrary();
    const render::MapPicture leftPicture =
        FramedMapPicture(left, leftFrames, options.CellLabels, tiles::Table);
    const render::MapPicture rightPicture =
        FramedMapPicture(right, rightFrames, options.CellLabels, tiles::Table);
    // The tile folder is left again as soon as both maps are drawn, so the rest of the run has its
    // starting folder back.
    if (!platform::EnterFolder(here, error)) Fail("cannot go back to " + here + ": " + error);

    const render::MapPicture both = SideBySide(leftPicture, rightPicture);
    // One empty map is no trouble, as the other then makes up the picture alone; only two empty
    // ones leave nothing to write.
    if (both.Width == 0 || both.Height == 0) {
        Fail("both maps are empty: no picture written to " + options.PictureFile);
    }
    if (!platform::WritePng(output, both.Width, both.Height, both.Pixels.data(), error)) {
        Fail("cannot write " + options.PictureFile + ": " + error);
    }
}

}  // namespace

// ReadMapFile is given only a path and works on the global Grid. The global is reset first, so
// nothing of the map read before stays in it, and copied out after, because the next read
// overwrites it.
void ReadMap(std::string_view path, map::MapGrid& grid) {
    map::Grid = map::MapGrid{};
    map::ReadMapFile(path);
    grid = map::Grid;
}

std::string ConflictsFileFor(std::string_view mapPath) {
    return std::string(mapPath) + ".conflicts.txt";
}

// Ends the run when the write fails. The message gives the path both as it was passed and as it
// was resolved, since the two can differ.
void WriteFileWhole(std::string_view path, std::span<const std::uint8_t> bytes) {
    const std::string resolved = platform::ResolveFileName(path);
    if (const int number = platform::WritePath(resolved, bytes, platform::WriteRequest{});
        number != 0) {
        Fail("cannot write " + std::string(path) + " (" + platform::ShownPath(resolved) + "): " +
             platform::FileErrorText(number, resolved) + " (error " + std::to_string(number) + ")");
    }
}

// Git takes a merge driver's result from the file it passed as %A, which is why the merged map
// replaces OURS.
void WriteMergedMap(std::string_view oursPath, const map::MapGrid& merged) {
    WriteFileWhole(oursPath, map::FormatMapFile(merged));
}

int RunDiff(const GitOptions& options) {
    const auto from = std::make_unique<map::MapGrid>();
    const auto to = std::make_unique<map::MapGrid>();
    ReadMap(options.Maps[0], *from);
    ReadMap(options.Maps[1], *to);
    const MapDiff diff = DiffMaps(*from, *to);
    Print(FormatDiff(diff));
    // The old map is drawn without frames on the left, the new one with the changed blocks framed
    // on the right.
    if (!options.PictureFile.empty()) WritePicture(options, *from, {}, *to, diff.Blocks);
    return diff.Equal() ? SameExit : DifferExit;
}

int RunTextconv(const GitOptions& options) {
    // A file that is there but holds no map the editor reads (another
    // program's .map file, a map broken in some commit) is shown as it is,
    // so that git diff and git log -p go on past it; a file that cannot be
    // read at all is trouble, with the editor's report.
    const std::string& path = options.Maps[0];
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::ReadFileStart(path, map::MapFileReadMax, bytes);
    const auto grid = std::make_unique<map::MapGrid>();
    if (read.Error != 0) ReadMap(path, *grid);
    const map::ParseResult result = map::ParseMapFile(bytes, *grid);
    // Being longer than the read limit is not enough to refuse a file: if the map ended before the
    // last byte read, the rest does not matter. Only when parsing used up everything read may the
    // map go on past the limit.
    if (result.ErrorNumber != 0 || result.TooLarge || (read.More && result.End >= bytes.size())) {
        platform::Tell(path + " holds no map the editor reads; shown as it is");
        Print(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return SameExit;
    }
    Print(FormatCellLines(*grid));
    return SameExit;
}

int RunMerge(const GitOptions& options) {
    const auto base = std::make_unique<map::MapGrid>();
    const auto ours = std::make_unique<map::MapGrid>();
    const auto theirs = std::make_unique<map::MapGrid>();
    const auto merged = std::make_unique<map::MapGrid>();
    ReadMap(options.Maps[0], *base);
    ReadMap(options.Maps[1], *ours);
    ReadMap(options.Maps[2], *theirs);
    const MergeResult result = MergeMaps(*base, *ours, *theirs, *merged);
    // A size conflict merges nothing: OURS stays exactly as it was.
    if (!result.SizeConflict) WriteMergedMap(options.Maps[1], *merged);
    if (result.Clean()) return SameExit;

    // Git hands the driver temporary files, so without --name the list would be named after one of
    // those and not after the map in the repository.
    const std::string mapPath = options.MapName.empty() ? options.Maps[1] : options.MapName;
    const std::string listPath = ConflictsFileFor(mapPath);
    const std::string list = FormatConflicts(result);
    const std::string head =
        result.SizeConflict ? mapPath + ": the sizes are in conflict:\n"
                            : mapPath + ": " + std::to_string(result.ConflictCells) +
                                  (result.ConflictCells == 1 ? " cell" : " cells") +
                                  " changed differently on both sides; each keeps our value:\n";
    // The list goes to its file before standard output, because a failed Print ends the run and
    // would otherwise leave no list behind.
    WriteFileWhole(listPath, BytesOf(head + list));
    Print(head + list);
    platform::Tell(mapPath + ": merge conflicts, listed in " + listPath);
    if (!options.PictureFile.empty()) {
        WritePicture(options, *merged, result.Conflicts, *theirs, result.Conflicts);
    }
    // A nonzero exit code makes git keep the path marked as conflicted, even though OURS already
    // holds the merged map.
    return DifferExit;
}

// Both spellings are listed because git matches these patterns by case. "-text" keeps git from
// converting line ends, and "mapedit" must match the section names in RunSetup's settings.
const std::vector<std::string_view> AttributeLines = {
    "*.MAP -text diff=mapedit merge=mapedit",
    "*.map -text diff=mapedit merge=mapedit",
};

// Git runs these commands through a shell, so a program path with a blank or another special
// character must be quoted to stay one word. An empty text becomes '' so that it does not vanish.
std::string ShellWord(std::string_view text) {
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_+-./=:,@%") == std::string_view::npos;
    if (plain) return std::string(text);
    std::string word = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added, and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'') {
            word += "'\\''";
        } else {
            word += c;
        }
    }
    return word + "'";
}

// Returns `existing` unchanged when both lines are there, which lets RunSetup skip the write.
// `lines` views `existing` and not `text`, so appending to `text` cannot invalidate it.
std::string WithAttributeLines(std::string_view existing) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < existing.size();) {
        std::size_t end = existing.find('\n', at);
        if (end == std::string_view::npos) end = existing.size();
        std::string_view line = existing.substr(at, end - at);
        // In a file with CR LF line ends the CR would make a line that is already present look
        // different, and it would be added a second time.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    std::string text(existing);
    for (const std::string_view wanted : AttributeLines) {
        bool present = false;
        for (const std::string_view line : lines) present = present || line == wanted;
        if (present) continue;
        // Without a final line end, the new line would run on from the file's last one and spoil
        // both.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += wanted;
        text += '\n';
    }
    return text;
}

int RunSetup(const GitOptions& options, std::string_view program) {
    const std::string folder = options.Folder.empty() ? "." : options.Folder;
    const std::string word = ShellWord(program);
    const std::vector<std::vector<std::string>> settings = {
        {"diff.mapedit.textconv", word + " textconv"},
        {"merge.mapedit.name", "mapedit maps, cell by cell"},
        {"merge.mapedit.driver", word + " merge %O %A %B --name %P"},
    };
    // The config comes first: --local fails when the folder is in no repository, and the run then
    // ends before .gitattributes is touched.
    for (const std::vector<std::string>& setting : settings) {
        const std::vector<std::string> args = {"git",     "-C",       folder,    "config",
                                               "--local", setting[0], setting[1]};
        std::string error;
        const int code = platform::RunChildProgram(args, error);
        if (code != 0) {
            Fail("cannot set " + setting[0] + " in the git repository of " + folder + ": " +
                 (code < 0 ? error : "git config ended with exit code " + std::to_string(code)));
        }
    }

    const std::string attributes = folder + "/.gitattributes";
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::ReadFileStart(attributes, AttributesReadMax, bytes);
    // A file that is not there counts as empty and is created below. Any other error stops here,
    // as writing would replace contents that were never read.
    if (read.Error != 0 && read.Error != platform::DosFileNotFound) {
        Fail("cannot read " + attributes + ": " + read.Why);
    }
    // Only the start of a longer file is in `bytes`, so writing it back would cut off the rest.
    if (read.More) Fail(attributes + " is longer than 1 MiB; it is left as it was");
    const std::string existing(bytes.begin(), bytes.end());
    const std::string text = WithAttributeLines(existing);
    if (text != existing) WriteFileWhole(attributes, BytesOf(text));
    Print("git diff and git merge now read the maps of " + folder + " cell by cell, through " +
          word + "\n");
    return SameExit;
}

}  // namespace mapgit
