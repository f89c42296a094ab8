#pragma once
// The map file: DOS text of the map's size and its three layers.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_grid.h"
#include "platform/files/file_service.h"

namespace map {

// The file's bytes for a map, exactly as the writer lays them out.
std::vector<std::uint8_t> FormatMapFile(const MapGrid& grid);

// The longest map file that is read. A map of 100 x 100 in the writer's
// layout is 150615 bytes; a longer file whose map still ends inside this
// bound reads as usual, one that needs more is refused, never cut.
constexpr std::size_t MapFileReadMax = 1024 * 1024;

struct ParseResult {
    int ErrorNumber = 0;     // 0, or 106 for a token that is not an integer
    bool TooLarge = false;   // a size above 100 was read (nothing stored past the header)
    std::int16_t Width = 0;  // the size read, for the message
    std::int16_t Height = 0;
    std::size_t End = 0;  // how far the reading went into the bytes
    // For 106: where the bad token stands, and its first bytes.
    int ErrorLine = 0;
    int ErrorColumn = 0;
    std::string Token;
};

// Fills `grid` from the file's bytes by the reading rules.
ParseResult ParseMapFile(std::span<const std::uint8_t> bytes, MapGrid& grid);

// Reads the map file at `path` (used whole) into the global Grid; a failure
// ends the program with its report. What was read is kept in the open map's
// record (open_map.h) for the save of the same path; another path than the
// record's becomes the open map's, used whole.
void ReadMapFile(std::string_view path);

// As ReadMapFile, except that when no file has the name (in a folder that
// exists) nothing is read and the result is false.
bool ReadMapFileIfPresent(std::string_view path);

// Saves the global Grid as the file at `path` by platform::SaveWholeFile:
// the run's first save that changes the file keeps the version loaded as
// NAME.BAK, and no later save of the run replaces it; a map changed on disk
// since the run last read or wrote it is saved all the same, the other
// version kept under a name of its own, and standard error says so; a file
// that holds the map already is not written. Returns 0, or the DOS error
// number of a save that failed (the map on disk is then as it was). The one
// save of the map: the closing save and the editor's save-now both come here,
// with the open map's path; another path becomes the open map's, new to the run.
int SaveMapFile(std::string_view path);

// Saves the global Grid as SaveMapFile does; a failure ends the program with its report.
void WriteMapFile(std::string_view path);

// What this run's loads and saves of the map file know and have kept: the
// run's backup, the versions found changed on disk, whether the last save
// wrote anything.
const platform::DocumentRecord& MapDocument();

// The report of a map file that could not be written, and its words.
[[noreturn]] void WriteMapFileFailed(int number, std::string_view path);

}  // namespace map
