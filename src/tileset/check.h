#pragma once
// The tile list checked as the editor reads it: each tile number's file,
// found or not, its size, and what the editor will make of it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tileset {

struct CheckRow {
    int Tile = 0;
    int Line = 0;
    std::string Name;    // as the list names it (its first 15 characters)
    bool Found = false;  // the file could be read
    int Width = 0;       // the size its first two bytes give
    int Height = 0;
    long Bytes = 0;                   // the file's length (the part read)
    std::vector<std::string> Faults;  // what the editor will not show as meant
    std::vector<std::string> Notes;   // what is worth knowing and harms nothing
};

struct CheckReport {
    std::vector<CheckRow> Rows;           // one a line that names a file
    std::vector<std::string> ListFaults;  // faults of the list itself (lines past tile 123)
    bool AnyFault() const;
};

// Checks the tile list `list` (the bytes of GRAPHIC.GAM) and the files it
// names, read from the current folder as the editor reads them.
CheckReport CheckTileList(std::span<const std::uint8_t> list);

// The report as a table for standard output, and a line of what it found.
std::string FormatCheckReport(const CheckReport& report);

}  // namespace tileset
