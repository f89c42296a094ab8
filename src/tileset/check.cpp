// The tile list checked as the editor reads it.
#include "tileset/check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/files/file_service.h"
#include "tiles/tile_list.h"

namespace tileset {

namespace {

// Unprintable bytes of a name as \xNN, as the editor's reports show them.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte from 128 up would be negative and pass the test for below
        // 32. As unsigned it is copied unchanged, and only control bytes are escaped: a tab
        // becomes \x09.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Notes don't count: a tile list whose rows carry only notes, such as a file used twice, has no
// fault.
bool CheckReport::AnyFault() const {
    return !ListFaults.empty() || std::any_of(Rows.begin(), Rows.end(),
                                              [](const CheckRow& r) { return !r.Faults.empty(); });
}

// Builds one row for each line that names a file, reading that file with the same size limit as
// the tile loader. What goes wrong or shows wrongly becomes a fault, and what is merely worth
// knowing becomes a note. Unlike the loader, it goes on after a file that cannot be read, so one
// report covers the whole list.
CheckReport CheckTileList(std::span<const std::uint8_t> list) {
    CheckReport report;
    const tiles::TileList lines = tiles::ReadTileList(list);
    std::map<std::string, int> firstTileOf;  // by the path as resolved
    for (const tiles::ListLine& line : lines.Lines) {
        if (line.Name.empty()) continue;
        CheckRow row;
        row.Tile = line.Tile;
        row.Line = line.Line;
        row.Name = line.Name;
        // Name holds at most the first 15 characters, so a line of 18 loses its last 3 and may
        // name another file than the one written there.
        if (line.Text.size() > tiles::TileNameLength) {
            row.Faults.push_back("the line is cut at 15 characters: \"" + Printable(line.Text) +
                                 "\" names " + Printable(line.Name));
        }
        // Compared before the file is read, so a repeated name is noted even when the file cannot
        // be read. Only the first tile is stored for a path: a third use refers to the first one,
        // not to the second.
        const std::string path = platform::ResolveFileName(line.Name);
        if (const auto first = firstTileOf.find(path); first != firstTileOf.end()) {
            row.Notes.push_back("the same file as tile " + std::to_string(first->second));
        } else {
            firstTileOf.emplace(path, line.Tile);
        }
        std::vector<std::uint8_t> bytes;
        const platform::FileRead read =
            platform::ReadFileStart(line.Name, tiles::TileFileReadMax, bytes);
        // The row is still reported, with Found left unset, but there are no bytes to take a size
        // from, so the checks below are skipped.
        if (read.Error != 0) {
            row.Faults.push_back(
                read.Error == platform::DosFileNotFound || read.Error == platform::DosPathNotFound
                    ? "not found: the editor stops with runtime error " + std::to_string(read.Error)
                    : "cannot be read (" + read.Why + "): the editor stops with runtime error " +
                          std::to_string(read.Error));
            report.Rows.push_back(std::move(row));
            continue;
        }
        row.Found = true;
        row.Bytes = static_cast<long>(bytes.size());
        // A missing size byte counts as 26, as in DecodeTileImage, so that the pixel count below
        // matches the picture the editor would build.
        row.Width = bytes.size() > 0 ? bytes[0] : 26;
        row.Height = bytes.size() > 1 ? bytes[1] : 26;
        const long pixels = static_cast<long>(row.Width) * row.Height;
        // The bytes left after the two size bytes, held at 0 for a file shorter than those. An
        // empty file thus has 26 x 26 = 676 pixels and holds none, so it gets the "short" fault
        // for 676 pixels as well as the one for being empty.
        const long held = std::max(0L, row.Bytes - 2);
        if (bytes.size() < 2) {
            row.Faults.push_back(bytes.empty() ? "empty: the size reads as 26 x 26"
                                               : "no height byte: the height reads as 26");
        }
        if (held < pixels) {
            // The missing byte 26 keeps only its low 4 bits as a colour, which gives 10.
            row.Faults.push_back("short: " + Plural(pixels - held, "pixel shows", "pixels show") +
                                 " as colour 10");
        } else if (held > pixels || read.More) {
            // A 255 x 255 picture takes up the whole read limit of 65027 bytes, so held equals
            // pixels there and only read.More can tell that the file goes on.
            row.Notes.push_back(Plural(held - pixels, "byte", "bytes") +
                                (read.More ? " and more" : "") + " after the picture, not read");
        }
        long above = 0;
        // Stops at the smaller of the two counts, so it neither runs past the bytes read nor
        // counts bytes that lie after the picture. Each comparison adds 1 when true: a byte 31 is
        // counted here and is shown as colour 15.
        for (long i = 0; i < std::min(held, pixels); ++i)
            above += bytes[static_cast<std::size_t>(2 + i)] > 15;
        if (above > 0) {
            row.Faults.push_back(Plural(above, "colour byte", "colour bytes") +
                                 " above 15, shown as their low 4 bits");
        }
        if (pixels == 0) row.Notes.push_back("no pixels: nothing is drawn");
        report.Rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < lines.PastLastTile.size(); ++i) {
        if (lines.PastLastTile[i].empty()) continue;
        report.ListFaults.push_back(
            "line " + std::to_string(tiles::SlotCount + 1 + static_cast<int>(i)) + " (\"" +
            Printable(lines.PastLastTile[i]) + "\") is past tile 123's line and is never read");
    }
    return report;
}

// Lays out a row per listed file, then the faults of the list itself, then one closing line with
// the verdict.
std::string FormatCheckReport(const CheckReport& report) {
    std::string text = "tile  line  file             found  size       bytes  remarks\n";
    for (const CheckRow& row : report.Rows) {
        char start[96];
        // An unread file shows "-" for its size and bytes, since the row's numbers were never
        // filled in.
        const std::string size =
            row.Found ? std::to_string(row.Width) + " x " + std::to_string(row.Height) : "-";
        std::snprintf(start, sizeof start, "%4d  %4d  %-15s  %-5s  %-9s  %5s  ", row.Tile, row.Line,
                      Printable(row.Name).c_str(), row.Found ? "yes" : "no", size.c_str(),
                      row.Found ? std::to_string(row.Bytes).c_str() : "-");
        std::string remarks;
        // Faults come first and notes follow in brackets, all parted by "; ": two faults and a
        // note read "a; b; (c)".
        for (const std::string& fault : row.Faults)
            remarks += (remarks.empty() ? "" : "; ") + fault;
        for (const std::string& note : row.Notes)
            remarks += (remarks.empty() ? "(" : "; (") + note + ")";
        text += start + (remarks.empty() ? std::string("ok") : remarks);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text += "\n";
    }
    for (const std::string& fault : report.ListFaults) text += fault + "\n";
    // Counts single faults, not rows, so a file with two of them adds 2. The sum is 0 exactly when
    // AnyFault is false.
    long faults = static_cast<long>(report.ListFaults.size());
    for (const CheckRow& row : report.Rows) faults += static_cast<long>(row.Faults.size());
    text += faults == 0
                ? "the tile list is sound: " +
                      Plural(static_cast<long>(report.Rows.size()), "file", "files") + " checked\n"
                : Plural(faults, "fault", "faults") + " found in " +
                      Plural(static_cast<long>(report.Rows.size()), "listed file", "listed files") +
                      "\n";
    return text;
}

}  // namespace tileset
