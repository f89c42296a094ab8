// The tile list's lines and the tile files' bytes.
#include "tiles/tile_list.h"

#include <algorithm>
#include <cassert>

#include "map/text_reader.h"
#include "platform/graph/page.h"

namespace tiles {

namespace {

// The rest of a line from the reader's place, without moving it.
std::string RestOfLine(const map::TextReader& reader) {
    map::TextReader copy = reader;
    return map::ReadString(copy, reader.Data.size());
}

}  // namespace

TileList ReadTileList(std::span<const std::uint8_t> bytes) {
    TileList list;
    map::TextReader reader = map::ReaderFor(bytes);
    list.LineFeedEndsLine = reader.LineFeedEndsLine;
    int tile = FirstTile;
    // As the library reads: the end test follows each line, so even an empty
    // list gives one (empty) line.
    do {
        ListLine line;
        line.Tile = tile;
        line.Line = tile - FirstTile + 1;
        line.Start = reader.Position;
        line.Text = RestOfLine(reader);
        line.Name = map::ReadString(reader, TileNameLength);
        map::SkipLine(reader);
        line.End = reader.Position;
        list.Lines.push_back(std::move(line));
        ++tile;
    } while (!map::AtEnd(reader) && tile <= LastTile);
    while (!map::AtEnd(reader)) {
        list.PastLastTile.push_back(RestOfLine(reader));
        map::SkipLine(reader);
    }
    return list;
}

std::vector<std::uint8_t> WithNameOnLine(std::span<const std::uint8_t> bytes, int tile,
                                         std::string_view name) {
    assert(tile >= FirstTile && tile <= LastTile && "a tile number runs from -9 to 123");
    const TileList list = ReadTileList(bytes);
    // Where the data ends: its end, or its first byte 26.
    std::size_t dataEnd = 0;
    while (dataEnd < bytes.size() && bytes[dataEnd] != map::EndOfFileByte) ++dataEnd;
    // DOS's line ends, unless the list's lines end at LF alone.
    const bool lineFeeds =
        list.LineFeedEndsLine &&
        std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd),
                  std::uint8_t{'\n'}) != bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd);
    const std::string lineEnd = lineFeeds ? "\n" : "\r\n";

    std::vector<std::uint8_t> out;
    const auto put = [&out](std::string_view text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    const std::size_t index = static_cast<std::size_t>(tile - FirstTile);
    // A list with no data at all still reads as one empty line; it has nothing to keep.
    if (index < list.Lines.size() && dataEnd > 0) {
        const ListLine& line = list.Lines[index];
        out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(line.Start));
        put(name);
        out.insert(out.end(),
                   bytes.begin() + static_cast<std::ptrdiff_t>(line.Start + line.Text.size()),
                   bytes.end());
        return out;
    }
    out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd));
    // The last line ends before the new ones start.
    std::size_t lines = dataEnd == 0 ? 0 : list.Lines.size();
    if (lines > 0 &&
        list.Lines.back().End == list.Lines.back().Start + list.Lines.back().Text.size())
        put(lineEnd);
    for (; lines < index; ++lines) put(lineEnd);
    put(name);
    put(lineEnd);
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd), bytes.end());
    return out;
}

std::string NewTileFileName(int tile) {
    return "TILE" + (tile < 0 ? "M" + std::to_string(-tile) : std::to_string(tile)) + ".TIL";
}

std::vector<std::uint8_t> EncodeTileFile(const TileImage& image) {
    const platform::ImageHeader header = platform::HeaderOf(image.data());
    const int width = header.Width;
    const int height = header.Height;
    assert(width <= TileSideMax && height <= TileSideMax && "a tile is at most 255 x 255");
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(width),
                                    static_cast<std::uint8_t>(height)};
    const std::uint8_t* pixels = platform::ImagePixels(image.data());
    bytes.insert(bytes.end(), pixels, pixels + static_cast<std::ptrdiff_t>(width) * height);
    return bytes;
}

}  // namespace tiles
