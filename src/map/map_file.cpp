// The map file: DOS text with the size on its first line, then the tile, room
// and trap layers, one empty line before each, one row line per map row and
// each cell right-aligned in 5 characters. The last row has no line end.
#include "map/map_file.h"

#include <array>
#include <cassert>
#include <string>

#include "map/open_map.h"
#include "map/text_reader.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace map {

namespace {

// Error sites of the map file (segment 1: map data).
constexpr platform::ErrorSite ReadMapFileSite{1, 0x0001};   // the file could not be read
constexpr platform::ErrorSite MapTokenSite{1, 0x0002};      // a token is not an integer
constexpr platform::ErrorSite WriteMapFileSite{1, 0x0003};  // the file could not be written

constexpr int CellField = 5;  // characters per cell, spaces on the left

void PutLineEnd(std::vector<std::uint8_t>& out) {
    out.push_back('\r');
    out.push_back('\n');
}

void PutNumber(std::vector<std::uint8_t>& out, int value) {
    const std::string text = std::to_string(value);
    out.insert(out.end(), text.begin(), text.end());
}

// A cell value (-128 to 127) right-aligned in its 5-character field.
using CellText = std::array<std::uint8_t, CellField>;

constexpr CellText FieldOf(int value) {
    CellText field = {' ', ' ', ' ', ' ', ' '};
    int magnitude = value < 0 ? -value : value;
    int at = CellField;
    do {
        field[--at] = static_cast<std::uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) field[--at] = '-';
    return field;
}

// The field of every cell value, indexed by the value + 128: a map file has
// 30000 cells, and copying a ready field is several times quicker than
// writing its digits each time.
constexpr std::array<CellText, 256> CellFields = [] {
    std::array<CellText, 256> fields{};
    for (int value = -128; value <= 127; ++value) fields[value + 128] = FieldOf(value);
    return fields;
}();

void PutLayer(std::vector<std::uint8_t>& out, const Layer& layer, int width, int height) {
    for (int y = 1; y <= height; ++y) {
        PutLineEnd(out);
        for (int x = 1; x <= width; ++x) {
            const CellText& field = CellFields[GetCell(layer, x, y) + 128];
            out.insert(out.end(), field.begin(), field.end());
        }
    }
}

// Row y of a layer when it is laid out as the writer lays it: after the line
// ends before it, `width` fields of 5 bytes, each a blank, more blanks, an
// optional '-' and digits, and then a byte that ends a token. The reading
// rules read such a row as these values, so it is decoded field by field,
// without a token search. Anything else gives false, with nothing stored,
// and the row is read by the rules token by token.
bool ReadWriterRow(TextReader& reader, Layer& layer, int width, int y) {
    // A row of no cells reads nothing, not even the line ends before it.
    if (width <= 0) return false;
    const std::span<const std::uint8_t> data = reader.Data;
    std::size_t at = reader.Position;
    while (at < data.size() && (data[at] == '\r' || data[at] == '\n')) ++at;
    const std::size_t end =
        at + static_cast<std::size_t>(CellField) * static_cast<std::size_t>(width);
    if (end > data.size() || (end < data.size() && data[end] > ' ')) return false;
    std::array<int, MaxMapSize> values;
    for (int x = 1; x <= width; ++x, at += CellField) {
        const std::uint8_t* field = &data[at];
        if (field[0] != ' ') return false;
        int value = 0;
        bool negative = false;
        bool digits = false;
        for (int i = 1; i < CellField; ++i) {
            const std::uint8_t byte = field[i];
            if (static_cast<unsigned>(byte - '0') < 10u) {
                value = value * 10 + (byte - '0');
                digits = true;
            } else if (digits || negative || (byte != ' ' && byte != '-')) {
                return false;
            } else {
                negative = byte == '-';
            }
        }
        if (!digits) return false;
        values[x - 1] = negative ? -value : value;
    }
    // Stored only once the whole row is known to be in the layout: a value's
    // token ends only where the next field starts with a blank.
    for (int x = 1; x <= width; ++x) {
        // The low 8 bits as a signed byte, as SetCell stores them.
        layer[x - 1][y - 1] = static_cast<std::int8_t>(static_cast<std::uint8_t>(values[x - 1]));
    }
    reader.Position = end;
    return true;
}

// Reads the rows of one layer; false on a token that is not an integer,
// which stops before its value is stored.
bool ReadLayer(TextReader& reader, Layer& layer, int width, int height) {
    for (int y = 1; y <= height; ++y) {
        if (!ReadWriterRow(reader, layer, width, y)) {
            for (int x = 1; x <= width; ++x) {
                std::int32_t value = 0;
                if (!ReadInteger(reader, value)) return false;
                SetCell(layer, x, y, value);
            }
        }
        SkipLine(reader);
    }
    return true;
}

// A bad token: where it stands and what it says, for the message.
ParseResult& BadToken(ParseResult& result, const TextReader& reader) {
    result.ErrorNumber = platform::InvalidNumericFormat;
    LineAndColumn(reader, reader.TokenStart, result.ErrorLine, result.ErrorColumn);
    result.Token = LastToken(reader);
    result.End = reader.Position;
    return result;
}

}  // namespace

std::vector<std::uint8_t> FormatMapFile(const MapGrid& grid) {
    assert(grid.MapWidth <= MaxMapSize && grid.MapHeight <= MaxMapSize &&
           "map larger than its storage");
    const int width = grid.MapWidth;
    const int height = grid.MapHeight;
    std::vector<std::uint8_t> out;
    if (width > 0 && height > 0)
        out.reserve(16 +
                    3 * static_cast<std::size_t>(height) *
                        (2 + CellField * static_cast<std::size_t>(width)) +
                    4);

    PutNumber(out, width);
    out.push_back(' ');
    PutNumber(out, height);
    PutLineEnd(out);
    PutLayer(out, grid.TileLayer, width, height);
    PutLineEnd(out);
    PutLayer(out, grid.RoomLayer, width, height);
    PutLineEnd(out);
    PutLayer(out, grid.TrapLayer, width, height);
    return out;
}

ParseResult ParseMapFile(std::span<const std::uint8_t> bytes, MapGrid& grid) {
    ParseResult result;
    TextReader reader = ReaderFor(bytes);

    // The sizes keep their low 16 bits. A size above the storage is refused
    // before it reaches the grid, so the grid never describes cells it lacks.
    std::int32_t value = 0;
    if (!ReadInteger(reader, value)) return BadToken(result, reader);
    result.Width = static_cast<std::int16_t>(value);
    if (result.Width <= MaxMapSize) grid.MapWidth = result.Width;
    if (!ReadInteger(reader, value)) return BadToken(result, reader);
    result.Height = static_cast<std::int16_t>(value);
    if (result.Width > MaxMapSize || result.Height > MaxMapSize) {
        result.TooLarge = true;
        result.End = reader.Position;
        return result;
    }
    grid.MapHeight = result.Height;
    SkipLine(reader);

    // The skip line after the tile and room blocks takes the empty line that
    // opens the next block; reading an integer skips line ends anyway.
    const int width = grid.MapWidth;
    const int height = grid.MapHeight;
    if (!ReadLayer(reader, grid.TileLayer, width, height)) return BadToken(result, reader);
    SkipLine(reader);
    if (!ReadLayer(reader, grid.RoomLayer, width, height)) return BadToken(result, reader);
    SkipLine(reader);
    if (!ReadLayer(reader, grid.TrapLayer, width, height)) return BadToken(result, reader);
    result.End = reader.Position;
    return result;
}

namespace {

// Reads the named file into the global Grid. A missing file ends the program
// with error 2 unless `missingIsNoMap`, when it returns false instead.
bool ReadMap(std::string_view name, bool missingIsNoMap) {
    auto& grid = Grid;
    // A load by another path than the open map's: that path is now the open map.
    if (name != OpenMap().Path) NameOpenMap(name, NameRule::Whole);
    auto& open = OpenMapFile();
    const std::string quoted = "\"" + std::string(name) + "\"";
    std::vector<std::uint8_t> bytes;
    platform::FileStamp stamp;
    // A save in place that was cut short is mended before the file is read.
    platform::MendUnfinishedSave(name);
    const platform::FileRead read = platform::ReadFileStart(name, MapFileReadMax, bytes, &stamp);
    open.Document = platform::DocumentRecord{};
    open.Document.Stamp = stamp;
    // The version loaded, for the run's backup should another program replace it meanwhile.
    if (read.Error == 0 && !read.More) open.Document.Loaded = bytes;
    if (read.Error == platform::DosFileNotFound && missingIsNoMap) return false;
    if (read.Error != 0) {
        platform::RunError(read.Error, ReadMapFileSite,
                           "cannot read the map file " + quoted + " (" +
                               platform::ShownPath(read.Path) + "): " + read.Why);
    }

    // Read into a copy first: a file refused for its length leaves the map as it was.
    MapGrid readGrid = grid;
    const ParseResult result = ParseMapFile(bytes, readGrid);
    // The reading needed bytes past the bound: this is no map file, and it is
    // not cut to one (a save would then replace the whole file with the cut map).
    if (read.More && result.End >= bytes.size()) {
        platform::RunError(platform::DosAccessDenied, ReadMapFileSite,
                           "the map file " + quoted + " (" + platform::ShownPath(read.Path) +
                               ") is longer than any map file (more than " +
                               std::to_string(MapFileReadMax) +
                               " bytes without the end of its map); it is not read");
    }
    grid = readGrid;
    if (result.ErrorNumber != 0) {
        platform::RunError(result.ErrorNumber, MapTokenSite,
                           std::string(name) + " line " + std::to_string(result.ErrorLine) +
                               ", column " + std::to_string(result.ErrorColumn) + ": \"" +
                               result.Token + "\" is not a number");
    }
    if (result.TooLarge) {
        platform::TellAndEnd("the map file \"" + std::string(name) + "\" gives a size of " +
                                 std::to_string(result.Width) + " x " +
                                 std::to_string(result.Height) + "; a map is at most " +
                                 std::to_string(MaxMapSize) + " x " + std::to_string(MaxMapSize) +
                                 ".",
                             1);
    }
    return true;
}

}  // namespace

void ReadMapFile(std::string_view path) { ReadMap(path, false); }

bool ReadMapFileIfPresent(std::string_view path) { return ReadMap(path, true); }

int SaveMapFile(std::string_view name) {
    const auto& grid = Grid;
    const std::vector<std::uint8_t> bytes = FormatMapFile(grid);
    // A map not read from this path is new here: nothing to tell apart.
    if (name != OpenMap().Path) NameOpenMap(name, NameRule::Whole);
    auto& open = OpenMapFile();
    const int number = platform::SaveWholeFile(name, bytes, open.Document);
    if (number == 0) {
        open.Saved = grid;
        open.New = false;
    }
    return number;
}

const platform::DocumentRecord& MapDocument() { return OpenMap().Document; }

void WriteMapFileFailed(int number, std::string_view name) {
    const std::string path = platform::ResolveFileName(name);
    platform::RunError(number, WriteMapFileSite,
                       "cannot save the map as \"" + std::string(name) + "\" (" +
                           platform::ShownPath(path) +
                           "): " + platform::FileErrorText(number, path));
}

void WriteMapFile(std::string_view path) {
    if (const int number = SaveMapFile(path); number != 0) WriteMapFileFailed(number, path);
}

}  // namespace map
