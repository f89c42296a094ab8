// The map file reader on any bytes, held to a second reader written here
// plainly from the reading rules, sharing no code with the program's: both
// must give the same error, the same size and the same value in every cell
// (cells outside the map keep their markers in both). A map read without
// error is then written, and the bytes must be the format's fields exactly:
// "W H", CR LF, and per layer an empty line and one row line per map row of
// fields right-aligned in 5 characters, the last row of the trap layer with no
// line end. The written map reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"

namespace {

// A value per cell that the reader cannot mistake for one it stored by chance
// across a whole layer.
std::int8_t Marker(int layer, int x, int y) {
    return static_cast<std::int8_t>(0x5A ^ (layer * 77) ^ (x * 31) ^ (y * 7));
}

void FillWithMarkers(map::MapGrid& grid) {
    map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y) (*layers[l])[x - 1][y - 1] = Marker(l, x, y);
}

[[noreturn]] void Fail(const char* what, int x = 0, int y = 0) {
    std::fprintf(stderr, "map file fuzz: %s (cell %d, %d)\n", what, x, y);
    std::abort();
}

// Cells outside columns 1..width and rows 1..height still hold their markers.
void CheckOutsideUntouched(const map::MapGrid& grid, int width, int height) {
    const map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y)
                if ((x > width || y > height) && (*layers[l])[x - 1][y - 1] != Marker(l, x, y))
                    Fail("a cell outside the map was written", x, y);
}

// --- The second reader -------------------------------------------------------
// Read integer: blanks (bytes of 32 or less) are passed over; byte 26 or the
// end of the data stops that with an empty token, which is 0. A token is the
// bytes above 32 that follow, of which the first 32 count. It is an optional
// "+" or "-", then decimal digits up to 2147483647, or "$" and at most 8
// significant hexadecimal digits; anything else is error 106. Skip line: up
// to and including the first CR, and an LF right after it; in data without
// any CR before its end (its size or its first byte 26), up to and including
// the first LF. Byte 26 is never consumed.
struct PlainReader {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    bool LfOnly = [this] {
        for (std::size_t i = 0; i < Size && Data[i] != 26; ++i)
            if (Data[i] == 13) return false;
        return true;
    }();

    bool AtEnd() const { return At >= Size || Data[At] == 26; }

    // False for a token that is not an integer.
    bool Integer(std::int64_t& value) {
        while (!AtEnd() && Data[At] <= 32) ++At;
        std::string token;
        while (At < Size && Data[At] > 32) {
            if (token.size() < 32) token += static_cast<char>(Data[At]);
            ++At;
        }
        value = 0;
        if (token.empty()) return true;
        std::size_t i = 0;
        const bool negative = token[0] == '-';
        if (token[0] == '+' || token[0] == '-') ++i;
        if (i == token.size()) return false;
        std::int64_t magnitude = 0;
        if (token[i] == '$') {
            if (++i == token.size()) return false;
            std::string digits;
            for (; i < token.size(); ++i) {
                const char c = token[i];
                const bool hex =
                    (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
                if (!hex) return false;
                if (!digits.empty() || c != '0') digits += c;
            }
            if (digits.size() > 8) return false;
            magnitude = digits.empty() ? 0 : std::stoll(digits, nullptr, 16);
        } else {
            for (; i < token.size(); ++i) {
                if (token[i] < '0' || token[i] > '9') return false;
                magnitude = magnitude * 10 + (token[i] - '0');
                if (magnitude > 2147483647) return false;
            }
        }
        // The value is 32 bits wide, and a minus sign wraps round in them.
        const std::uint32_t bits = static_cast<std::uint32_t>(negative ? -magnitude : magnitude);
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    void SkipLine() {
        const std::uint8_t lineEnd = LfOnly ? 10 : 13;
        while (!AtEnd()) {
            if (Data[At++] == lineEnd) {
                if (!LfOnly && !AtEnd() && Data[At] == 10) ++At;
                return;
            }
        }
    }
};

// What the reader must leave: the size, every cell of the storage, the error.
struct PlainMap {
    int Width = 0;
    int Height = 0;
    std::int8_t Cells[3][map::MaxMapSize][map::MaxMapSize];  // layer, x - 1, y - 1
    int ErrorNumber = 0;
    bool TooLarge = false;
};

std::int16_t Low16(std::int64_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
std::int8_t Low8(std::int64_t value) { return static_cast<std::int8_t>(value & 0xFF); }

// The map's reading order: width, height, skip line; then the tile, room and
// trap layers row by row, each row followed by a skip line, and one more skip
// line after the tile and the room layers. A size above 100 is refused (no
// cell is read); a width up to 100 is kept even then. A bad token stops the
// reading before its value is stored.
void ReadPlainly(const std::uint8_t* data, std::size_t size, PlainMap& out) {
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y) out.Cells[l][x - 1][y - 1] = Marker(l, x, y);
    PlainReader reader{data, size};
    std::int64_t value = 0;
    if (!reader.Integer(value)) {
        out.ErrorNumber = 106;
        return;
    }
    const int width = Low16(value);
    if (width <= map::MaxMapSize) out.Width = width;
    if (!reader.Integer(value)) {
        out.ErrorNumber = 106;
        return;
    }
    const int height = Low16(value);
    if (width > map::MaxMapSize || height > map::MaxMapSize) {
        out.TooLarge = true;
        return;
    }
    out.Height = height;
    reader.SkipLine();
    for (int l = 0; l < 3; ++l) {
        if (l > 0) reader.SkipLine();
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                if (!reader.Integer(value)) {
                    out.ErrorNumber = 106;
                    return;
                }
                out.Cells[l][x - 1][y - 1] = Low8(value);
            }
            reader.SkipLine();
        }
    }
}

void CheckAgainstPlainReading(const map::MapGrid& grid, const map::ParseResult& result,
                              const std::uint8_t* data, std::size_t size) {
    auto plain = std::make_unique<PlainMap>();
    ReadPlainly(data, size, *plain);
    if (result.ErrorNumber != plain->ErrorNumber) Fail("the error differs from the plain reading");
    if (result.TooLarge != plain->TooLarge) Fail("a refused size differs from the plain reading");
    if (grid.MapWidth != plain->Width || grid.MapHeight != plain->Height)
        Fail("the size differs from the plain reading");
    const map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y)
                if ((*layers[l])[x - 1][y - 1] != plain->Cells[l][x - 1][y - 1])
                    Fail("a cell differs from the plain reading", x, y);
}

// The format's own fields for a map, built from its description.
std::string FormatPlainly(const map::MapGrid& grid) {
    std::string text =
        std::to_string(grid.MapWidth) + " " + std::to_string(grid.MapHeight) + "\r\n";
    const map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l) {
        for (int y = 1; y <= grid.MapHeight; ++y) {
            text += "\r\n";
            for (int x = 1; x <= grid.MapWidth; ++x) {
                const std::string number = std::to_string((*layers[l])[x - 1][y - 1]);
                text += std::string(5 - number.size(), ' ') + number;
            }
        }
        if (l < 2) text += "\r\n";
    }
    return text;
}

bool SameMap(const map::MapGrid& a, const map::MapGrid& b) {
    if (a.MapWidth != b.MapWidth || a.MapHeight != b.MapHeight) return false;
    for (int x = 1; x <= a.MapWidth; ++x)
        for (int y = 1; y <= a.MapHeight; ++y)
            if (a.TileLayer[x - 1][y - 1] != b.TileLayer[x - 1][y - 1] ||
                a.RoomLayer[x - 1][y - 1] != b.RoomLayer[x - 1][y - 1] ||
                a.TrapLayer[x - 1][y - 1] != b.TrapLayer[x - 1][y - 1])
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // On the heap, so that AddressSanitizer sees the ends of the grid.
    auto grid = std::make_unique<map::MapGrid>();
    FillWithMarkers(*grid);
    const map::ParseResult result = map::ParseMapFile(std::span(data, size), *grid);
    CheckAgainstPlainReading(*grid, result, data, size);

    if (result.ErrorNumber != 0 && result.ErrorNumber != 106)
        Fail("an error number the reader never gives");
    if (grid->MapWidth > map::MaxMapSize || grid->MapHeight > map::MaxMapSize)
        Fail("a size past the storage was kept");
    const int width = grid->MapWidth < 0 ? 0 : grid->MapWidth;
    const int height = grid->MapHeight < 0 ? 0 : grid->MapHeight;
    CheckOutsideUntouched(*grid, result.TooLarge ? 0 : width, result.TooLarge ? 0 : height);
    if (result.ErrorNumber != 0 || result.TooLarge) return 0;

    // What was read writes back as the writer lays it out, and reads back the same.
    const std::vector<std::uint8_t> written = map::FormatMapFile(*grid);
    if (std::string(written.begin(), written.end()) != FormatPlainly(*grid))
        Fail("the written bytes are not the format's fields");
    auto again = std::make_unique<map::MapGrid>();
    FillWithMarkers(*again);
    const map::ParseResult second = map::ParseMapFile(written, *again);
    if (second.ErrorNumber != 0 || second.TooLarge) Fail("a written map does not read back");
    if (!SameMap(*grid, *again)) Fail("a written map reads back different");
    CheckOutsideUntouched(*again, width, height);
    if (map::FormatMapFile(*again) != written) Fail("a map read back writes different bytes");
    return 0;
}
