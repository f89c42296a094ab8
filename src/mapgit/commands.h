#pragma once
// What each command of mapedit-git does, from its options to its exit code.
// A failure ends the run with TroubleExit (platform::EndFailuresWith, which
// main sets first): the editor's report for a map that cannot be read, a line
// on standard error for anything else.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_grid.h"
#include "mapgit/command_line.h"
#include "mapgit/map_changes.h"

namespace mapgit {

// Reads the map file `path`, its name used whole, by the editor's rules into
// `grid` (from an empty map, so a file that ends early reads as the editor
// reads it at its start).
void ReadMap(std::string_view path, map::MapGrid& grid);

// The file beside the merged map that lists its conflicts: "PATH.conflicts.txt".
std::string ConflictsFileFor(std::string_view mapPath);

// Writes `bytes` over the file `path` (used whole) through the write
// service, without a backup; a failure ends the run.
void WriteFileWhole(std::string_view path, std::span<const std::uint8_t> bytes);

// The merge's result over OURS: the map file's bytes, through WriteFileWhole.
void WriteMergedMap(std::string_view oursPath, const map::MapGrid& merged);

int RunDiff(const GitOptions& options);
int RunTextconv(const GitOptions& options);
int RunMerge(const GitOptions& options);

// `program` is how git is to start mapedit-git: argv[0] as this run was
// started, made absolute when it names a folder, or "mapedit-git" from PATH.
int RunSetup(const GitOptions& options, std::string_view program);

// The lines setup puts in .gitattributes, in order.
extern const std::vector<std::string_view> AttributeLines;

// `text` as one word for the shell that git runs its drivers through.
std::string ShellWord(std::string_view text);

// The existing .gitattributes text with each of AttributeLines that it lacks
// added at its end (a line end put first when its last line has none).
std::string WithAttributeLines(std::string_view existing);

}  // namespace mapgit
