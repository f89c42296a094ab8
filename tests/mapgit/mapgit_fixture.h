#pragma once
// Fixtures for mapedit-git: small maps built in the test and written in the
// map file's layout by the test's own writer, the built program run as a
// child, and git found on PATH.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_grid.h"
#include "support/program_run.h"

namespace mapgit_test {

// A map as the test sees it: the size and the three layers, cell (x, y)
// counted from 1, every cell 0 until set.
struct TestMap {
    int Width = 0;
    int Height = 0;
    std::array<std::vector<int>, 3> Layers;  // tiles, rooms, traps: [(y - 1) * Width + x - 1]

    TestMap(int width, int height);
    int& At(int layer, int x, int y);
    int At(int layer, int x, int y) const;
};

// A map whose cells all differ from their neighbours, tiles from 1 up.
TestMap PatternMap(int width, int height);

// The map file's text: "W H", CR LF, then each layer after an empty line,
// one line per row of 5-character fields; no line end after the last row.
std::string MapText(const TestMap& map);

// The same map in the program's record, to hand to its procedures.
void FillGrid(const TestMap& map, map::MapGrid& grid);

void WriteMap(const std::filesystem::path& path, const TestMap& map);

// The built mapedit-git run to its end in `folder`, no standard input.
testing_support::ProgramEnd RunGitTool(const std::filesystem::path& folder,
                                       const std::vector<std::string>& args,
                                       const std::vector<std::string>& env = {});

// The path of a program found on PATH, or "" when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace mapgit_test
