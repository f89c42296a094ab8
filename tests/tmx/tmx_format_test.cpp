// The TMX map and its layer data in process: every form of layer data Tiled
// writes, round trips of maps of every size and value, and every refusal.
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_loop.h"
#include "editor/map_view.h"
#include "map/map_file.h"
#include "platform/graph/graph.h"
#include "support/in_folder.h"
#include "support/temp_folder.h"
#include "tiles/tile_library.h"
#include "tmx/layer_data.h"
#include "tmx/tmx_export.h"
#include "tmx/tmx_map.h"
#include "tmx_fixture.h"

namespace tmx_test {
namespace {

using testing_support::TempFolder;

// Three bytes make one 24-bit group, read out as four digits of six bits. {1, 0, 0} gives 0, 16,
// 0, 0, which is "AQAA"; {1} alone gives "AQ==".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero bits; the padding below then marks how many were real.
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += digits[group >> 18 & 63];
        text += digits[group >> 12 & 63];
        text += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

// Each gid takes four bytes, lowest first, whatever the byte order of the machine: 257 becomes 1,
// 1, 0, 0. SomeGids therefore takes 32 bytes.
std::vector<std::uint8_t> LittleEndian(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(gid >> shift & 0xFF);
    }
    return bytes;
}

// zlib (windowBits 15) or gzip (31) through zlib's own deflate.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& in, int windowBits) {
    // The zeroed allocator fields make zlib use its own default allocator.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The buffer holds the worst case with some room to spare, so a single deflate call can finish
    // the stream and return Z_STREAM_END.
    std::vector<std::uint8_t> out(deflateBound(&stream, in.size()) + 32);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // avail_out is what deflate left unused; without the cut the stream would carry trailing
    // zeros.
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> Zstd(const std::vector<std::uint8_t>& in) {
    // compressBound is the worst case, so the buffer cannot be too small; the real size comes back
    // from ZSTD_compress, or an error code that ZSTD_isError tells apart.
    std::vector<std::uint8_t> out(ZSTD_compressBound(in.size()));
    const std::size_t size = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    out.resize(size);
    return out;
}

// The first and last ids of two tilesets of 256 tiles, the largest id with the top bit clear, and
// 0 for an empty cell. The tests below count on eight entries.
const std::vector<std::uint32_t> SomeGids = {1, 256, 257, 512, 0x7FFFFFFF, 0, 3, 4};

TEST(LayerData, EveryFormTiledWritesGivesTheSameIds) {
    const std::vector<std::uint8_t> raw = LittleEndian(SomeGids);
    // The second CSV form has blanks, a "\r\n" and a line end after the last id, and the plain
    // base64 stands between line breaks and blanks; the decoder has to skip them all.
    const struct {
        const char* encoding;
        const char* compression;
        std::string text;
    } forms[] = {
        {"csv", "", tmx::CsvLayerData(SomeGids, 4)},
        {"csv", "", " 1 ,256,257,512,\r\n2147483647,0, 3,4 \n"},
        {"base64", "", "\n   " + Base64(raw) + "\n  "},
        {"base64", "zlib", Base64(Deflate(raw, 15))},
        {"base64", "gzip", Base64(Deflate(raw, 31))},
        {"base64", "zstd", Base64(Zstd(raw))},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(std::string(form.encoding) + " " + form.compression);
        std::vector<std::uint32_t> gids;
        std::string error;
        // Fatal, since the ids of a failed decode are not worth comparing; the trace names the
        // form that stopped the test.
        ASSERT_TRUE(tmx::DecodeLayerData(form.encoding, form.compression, form.text,
                                         SomeGids.size(), gids, error))
            << error;
        EXPECT_EQ(gids, SomeGids);
    }
}

TEST(LayerData, DamagedDataIsRefusedWithItsReason) {
    const std::vector<std::uint8_t> raw = LittleEndian(SomeGids);
    std::vector<std::uint8_t> zlibCut = Deflate(raw, 15);
    // Half a stream is sound as far as it goes, so it has to be reported as ending early and not
    // as damaged.
    zlibCut.resize(zlibCut.size() / 2);
    std::vector<std::uint8_t> zlibBroken = Deflate(raw, 15);
    // The zlib header is the first two bytes, so byte 3 lies in the data behind it.
    zlibBroken[3] ^= 0xFF;
    std::vector<std::uint32_t> more = SomeGids;
    // A ninth id makes 36 bytes where eight cells take 32. It is used raw and compressed, as the
    // size is checked in different ways.
    more.push_back(9);
    // The messages are fragments to be found in the error. Entries count from 1, so the gap in
    // "1,2,,4" is entry 3, and 4294967296 is one more than 32 bits hold. The gzip case is a zlib
    // stream under the wrong name, and the last zstd case a zlib stream as well.
    const struct {
        const char* encoding;
        const char* compression;
        std::string text;
        const char* message;
    } cases[] = {
        {"csv", "", "1,2,3", "the CSV layer data holds 3 cells, the layer has 8"},
        {"csv", "", "1,2,,4,5,6,7,8", "holds '' where a tile id belongs (entry 3)"},
        {"csv", "", "1,2,x3,4,5,6,7,8", "holds 'x3' where a tile id belongs (entry 3)"},
        {"csv", "", "1,2,4294967296,4,5,6,7,8", "holds '4294967296'"},
        {"csv", "", "", "the CSV layer data is empty, the layer has 8 cells"},
        {"csv", "zlib", "1", "CSV layer data cannot be compressed ('zlib')"},
        {"xml64", "", "", "the layer data encoding 'xml64' is not one Tiled writes"},
        {"base64", "lz4", Base64(raw), "the layer data compression 'lz4' is not one Tiled writes"},
        {"base64", "", Base64(raw) + "*", "the base64 layer data is damaged"},
        {"base64", "", Base64(LittleEndian(more)), "holds 36 bytes, the layer's 8 cells take 32"},
        {"base64", "", Base64({1, 0, 0}), "holds 3 bytes, the layer's 8 cells take 32"},
        {"base64", "zlib", Base64(zlibCut), "the compressed layer data ends early"},
        {"base64", "zlib", Base64(zlibBroken), "the compressed layer data is damaged"},
        {"base64", "gzip", Base64(Deflate(raw, 15)), "the compressed layer data is damaged"},
        {"base64", "zlib", Base64(Deflate(LittleEndian(more), 15)),
         "the layer data holds more than the layer's cells"},
        {"base64", "zstd", Base64(Zstd(LittleEndian(more))), "the zstd layer data is damaged"},
        {"base64", "zstd", Base64(Deflate(raw, 15)), "the zstd layer data is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::uint32_t> gids;
        std::string error;
        // Not fatal, so one run reports each case that fails.
        EXPECT_FALSE(
            tmx::DecodeLayerData(c.encoding, c.compression, c.text, SomeGids.size(), gids, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The two tilesets beside the map, as the export writes them.
void WriteTilesets(const TempFolder& folder) {
    // The names "tiles" and "numbers" matter: the import tells by them which tileset a layer may
    // use. The two pictures are not written, as the import works without them.
    PutText(folder.Path / "m-tiles.tsx", tmx::FormatTileset("tiles", "m-tiles.png"));
    PutText(folder.Path / "m-numbers.tsx", tmx::FormatTileset("numbers", "m-numbers.png"));
}

bool Import(const std::string& tmxText, const TempFolder& folder, map::MapGrid& grid,
            std::string& error) {
    // The parser takes bytes, and the folder is where the tilesets named in the map are looked up.
    const std::vector<std::uint8_t> bytes(tmxText.begin(), tmxText.end());
    return tmx::ParseTmxMap(bytes, folder.Path.string(), grid, error);
}

TEST(TmxMap, RoundTripsGiveTheMapFileBackByteForByte) {
    const TempFolder folder;
    WriteTilesets(folder);
    // Empty and negative sizes, single rows and columns, and the largest map, 100 x 100. RandomMap
    // gives the sizes without cells no values, but the sizes themselves still have to come back.
    std::vector<std::pair<int, int>> sizes = {{0, 0},   {0, 5},   {5, 0},   {1, 1},   {100, 100},
                                              {100, 1}, {1, 100}, {14, 12}, {15, 13}, {-3, 4},
                                              {4, -7},  {-1, -1}, {-100, 0}};
    std::mt19937 random(18);
    // The modulo by 101 gives sides from 0 to 100, the whole range an import takes. The fixed seed
    // makes each run test the same sizes.
    for (int i = 0; i < 20; ++i) sizes.emplace_back(random() % 101, random() % 101);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto [width, height] = sizes[i];
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The index is the seed, so each size has its own values and a failure can be repeated.
        const map::MapGrid original = RandomMap(width, height, static_cast<unsigned>(i));
        const std::string text = tmx::FormatTmxMap(original, "m-tiles.tsx", "m-numbers.tsx");
        map::MapGrid back;
        back.MapWidth = 77;  // overwritten by the import
        std::string error;
        ASSERT_TRUE(Import(text, folder, back, error)) << error;
        // Both grids are compared as the map files they would be saved as.
        EXPECT_EQ(MapText(back), MapText(original));
    }
}

TEST(TmxMap, ExportedLayersHoldEveryValueAsTheTileOfItsId) {
    map::MapGrid grid;
    grid.MapWidth = 2;
    grid.MapHeight = 2;
    // The lowest and highest value and the two around the change of sign. A gid is the value + 128
    // + the tileset's firstgid, so with firstgid 1 they become 1, 256, 129 and 128.
    const int values[] = {-128, 127, 0, -1};
    for (int i = 0; i < 4; ++i) {
        map::SetCell(grid.TileLayer, i % 2 + 1, i / 2 + 1, values[i]);
        // The rooms take the values in reverse, so that swapped layers would show: -1, 0, 127,
        // -128 with firstgid 257 become 384, 385, 512, 257.
        map::SetCell(grid.RoomLayer, i % 2 + 1, i / 2 + 1, values[3 - i]);
        map::SetCell(grid.TrapLayer, i % 2 + 1, i / 2 + 1, values[i]);
    }
    const std::string text = tmx::FormatTmxMap(grid, "a.tsx", "b.tsx");
    EXPECT_NE(text.find("<tileset firstgid=\"1\" source=\"a.tsx\""), std::string::npos) << text;
    EXPECT_NE(text.find("<tileset firstgid=\"257\" source=\"b.tsx\""), std::string::npos);
    EXPECT_NE(text.find("<data encoding=\"csv\">\n1,256,\n129,128\n</data>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<data encoding=\"csv\">\n384,385,\n512,257\n</data>"), std::string::npos);
    // The traps layer is written hidden.
    EXPECT_NE(text.find("name=\"traps\" width=\"2\" height=\"2\" visible=\"0\""),
              std::string::npos);
    EXPECT_NE(text.find("orientation=\"orthogonal\""), std::string::npos);
    EXPECT_NE(text.find("tilewidth=\"30\" tileheight=\"25\" infinite=\"0\""), std::string::npos);
}

// An exported 3 x 2 map with one piece of its text replaced.
std::string Edited(const std::string& from, const std::string& to) {
    // The seed counts: the renamed tileset case expects tile 199 in rooms cell (1, 1), which is
    // the value 71. Another seed, or another order of draws in RandomMap, changes that message.
    map::MapGrid grid = RandomMap(3, 2, 7);
    map::SetCell(grid.RoomLayer, 3, 2, 5);
    map::SetCell(grid.TileLayer, 1, 1, -128);  // gid 1
    std::string text = tmx::FormatTmxMap(grid, "m-tiles.tsx", "m-numbers.tsx");
    // Only the first match is replaced. The size cases therefore search up to "tilewidth", which
    // picks the size of the map and not that of a layer.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Replacing at npos would throw; this way the failed check is reported and the text stays as
    // it was. An empty `from` matches at 0 and changes nothing, which RoomData uses to get the
    // plain text.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The rooms layer's data of the 3 x 2 map, replaced whole.
std::string RoomData(const std::string& data) {
    // Edited gives the same text on each call, so a position found in one copy holds in the next.
    const std::size_t start = Edited("", "").find("name=\"rooms\"");
    std::string text = Edited("", "");
    // 21 is the length of the opening data tag. The search starts at the rooms layer, past the
    // data of the tiles layer.
    const std::size_t open = text.find("<data encoding=\"csv\">", start) + 21;
    const std::size_t close = text.find("</data>", open);
    return text.replace(open, close - open, data);
}

TEST(TmxMap, EveryRefusalNamesTheCellOrSetting) {
    const TempFolder folder;
    WriteTilesets(folder);
    // The messages count cells from 1 and Tiled's own from 0, so (3, 2) is Tiled's 2, 1. The
    // flipped cases set one of the gid's four top bits over 0x101, which is 257, the first number.
    // Gid 513 is 257 + 256, one past the last tile 255, and gid 3 is tile 2 of the tileset that
    // starts at 1.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"too wide",
         Edited("width=\"3\" height=\"2\" tilewidth", "width=\"101\" height=\"2\" tilewidth"),
         "the map is 101 x 2 cells; a map is at most 100 x 100"},
        {"too high",
         Edited("width=\"3\" height=\"2\" tilewidth", "width=\"3\" height=\"300\" tilewidth"),
         "the map is 3 x 300 cells; a map is at most 100 x 100"},
        {"infinite", Edited("infinite=\"0\"", "infinite=\"1\""),
         "the map is infinite (Map Properties: Infinite)"},
        {"tile of the numbers in the tiles", RoomData("\n257,257,257,\n257,257,3\n"),
         "layer \"rooms\", cell (3, 2), Tiled's 2, 1: tile 2 of the tileset \"tiles\"; this layer "
         "takes tiles of \"numbers\" only"},
        {"flipped horizontally",
         RoomData("\n257,257,257,\n257,257," + std::to_string(0x80000101u) + "\n"),
         "layer \"rooms\", cell (3, 2), Tiled's 2, 1: the tile is flipped or rotated"},
        {"flipped vertically",
         RoomData("\n257,257," + std::to_string(0x40000101u) + ",\n257,257,257\n"),
         "layer \"rooms\", cell (3, 1), Tiled's 2, 0: the tile is flipped or rotated"},
        {"rotated", RoomData("\n" + std::to_string(0x20000101u) + ",257,257,\n257,257,257\n"),
         "layer \"rooms\", cell (1, 1), Tiled's 0, 0: the tile is flipped or rotated"},
        {"hexagonal rotation",
         RoomData("\n257," + std::to_string(0x10000101u) + ",257,\n257,257,257\n"),
         "layer \"rooms\", cell (2, 1), Tiled's 1, 0: the tile is flipped or rotated"},
        {"past the tileset's values", RoomData("\n257,257,257,\n257,513,257\n"),
         "layer \"rooms\", cell (2, 2), Tiled's 1, 1: tile 256 of \"numbers\" stands for no value"},
        {"short data", RoomData("\n257,257,257\n"),
         "layer \"rooms\": the CSV layer data holds 3 cells, the layer has 6"},
        {"no tiles layer", Edited("name=\"tiles\"", "name=\"Tile Layer 1\""),
         "the map has no tile layer named \"tiles\""},
        {"no rooms layer", Edited("name=\"rooms\"", "name=\"Rooms\""),
         "the map has no tile layer named \"rooms\""},
        {"no traps layer", Edited("name=\"traps\"", "name=\"trap\""),
         "the map has no tile layer named \"traps\""},
        {"two rooms layers", Edited("name=\"traps\"", "name=\"rooms\""),
         "the map has 2 tile layers named \"rooms\"; rename all but one"},
        {"layer of another size",
         Edited("name=\"rooms\" width=\"3\"", "name=\"rooms\" width=\"4\""),
         "layer \"rooms\" is 4 x 2 cells, the map 3 x 2"},
        {"no tileset for the numbers", Edited("source=\"m-numbers.tsx\"", "source=\"gone.tsx\""),
         "cannot read the tileset gone.tsx: it does not exist"},
        {"numbers tileset renamed",
         Edited("<tileset firstgid=\"257\" source=\"m-numbers.tsx\" />",
                "<tileset firstgid=\"257\" name=\"digits\"/>"),
         "layer \"rooms\", cell (1, 1), Tiled's 0, 0: tile 199 of the tileset \"digits\""},
        {"tiles before the first tileset",
         Edited("<tileset firstgid=\"1\" source=\"m-tiles.tsx\" />",
                "<tileset firstgid=\"2\" source=\"m-tiles.tsx\" />"),
         "layer \"tiles\", cell (1, 1), Tiled's 0, 0: gid 1 is a tile of no tileset"},
        {"not XML", "<map width=\"3\"", "not readable as XML"},
        {"not a map", "<tileset/>", "not a TMX map: no <map> element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map::MapGrid grid;
        // A width that no case contains, so a grid written to before the refusal is noticed.
        grid.MapWidth = 9;
        std::string error;
        EXPECT_FALSE(Import(c.text, folder, grid, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(grid.MapWidth, 9) << "a refused map leaves the grid as it was";
    }
}

TEST(TmxMap, LayersAreFoundInGroupsAndTilesetsAtAnyFirstGid) {
    const TempFolder folder;
    WriteTilesets(folder);
    // The numbers embedded at firstgid 1000 and listed first, the tiles from
    // their file at 5, the labels' layers in groups below the tiles' layer.
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="30" tileheight="25" infinite="0">
 <tileset firstgid="1000" name="numbers" tilewidth="30" tileheight="25" tilecount="256" columns="16">
  <image source="n.png" width="480" height="400"/>
 </tileset>
 <tileset firstgid="5" source="m-tiles.tsx"/>
 <group id="4" name="labels">
  <layer id="2" name="rooms" width="2" height="1"><data encoding="csv">1000,1255</data></layer>
  <group id="5" name="inner">
   <layer id="3" name="traps" width="2" height="1"><data encoding="csv">1128,1129</data></layer>
  </group>
 </group>
 <layer id="1" name="tiles" width="2" height="1"><data encoding="csv">5,260</data></layer>
</map>
)";
    // The ids are counted from their own tileset's firstgid: 1000 and 5 are tile 0 and so -128,
    // 1255 and 260 are tile 255 and so 127.
    map::MapGrid expected;
    expected.MapWidth = 2;
    expected.MapHeight = 1;
    map::SetCell(expected.TileLayer, 1, 1, -128);
    map::SetCell(expected.TileLayer, 2, 1, 127);
    map::SetCell(expected.RoomLayer, 1, 1, -128);
    map::SetCell(expected.RoomLayer, 2, 1, 127);
    // 1128 - 1000 - 128 is 0 and 1129 gives 1, read from a layer two groups deep.
    map::SetCell(expected.TrapLayer, 1, 1, 0);
    map::SetCell(expected.TrapLayer, 2, 1, 1);
    map::MapGrid back;
    std::string error;
    ASSERT_TRUE(Import(text, folder, back, error)) << error;
    EXPECT_EQ(MapText(back), MapText(expected));
}

// One cell of a tileset picture, row by row.
std::vector<std::uint8_t> CellOf(const render::MapPicture& picture, int id) {
    // The picture has 16 cells in a row, each 30 x 25. Id 133 is in column 5 and row 8, so its
    // cell starts at pixel (150, 200). The id has to lie inside the picture, as nothing here
    // checks it.
    std::vector<std::uint8_t> cell;
    const int left = id % 16 * 30;
    const int top = id / 16 * 25;
    for (int y = top; y < top + 25; ++y) {
        // One entry is one pixel, so a step down is a whole picture width.
        const auto row = picture.Pixels.begin() + y * picture.Width + left;
        cell.insert(cell.end(), row, row + 30);
    }
    return cell;
}

// The top-left cell of the active page.
std::vector<std::uint8_t> CornerCell() {
    // Gives the 750 pixels in the same order as CellOf, so that the two can be compared directly;
    // here a step down is the screen's width.
    const auto& page = platform::Graph.Pages[platform::Graph.ActivePage];
    std::vector<std::uint8_t> cell;
    for (int y = 0; y < 25; ++y) {
        const auto row = page.Pixels.begin() + y * platform::ScreenWidth;
        cell.insert(cell.end(), row, row + 30);
    }
    return cell;
}

// Each value's cell in the tileset pictures is its tile alone on the cleared
// page, or its number alone at the view's place, cut at the cell's edge: a
// picture smaller than a cell shows the ground around it, a larger one does
// not spill into its neighbours.
TEST(TilesetPictures, EachValueIsItsCellAloneAsTheViewDrawsIt) {
    const TempFolder folder;
    WriteTiles(folder.Path, /*mixedSizes=*/true);
    // StartEditor gets no path, so the tile files have to be written and their folder entered
    // before it.
    const testing_support::InFolder in(folder.Path);
    editor::StartEditor();
    const tmx::TilesetPictures pictures = tmx::DrawTilesetPictures(tiles::Table);
    // Fatal, because CellOf would read past the end of a smaller picture.
    ASSERT_EQ(pictures.Tiles.Width, 480);
    ASSERT_EQ(pictures.Tiles.Height, 400);
    ASSERT_EQ(pictures.Numbers.Width, 480);
    ASSERT_EQ(pictures.Numbers.Height, 400);
    for (int value = -128; value <= 127; ++value) {
        SCOPED_TRACE(value);
        const int id = value + 128;
        // Wipes what the last value drew; a small tile would otherwise have its remains around it.
        platform::ClearDevice();
        // Drawn at the page's corner, a tile larger than the cell reaches past the 30 x 25 pixels
        // that CornerCell takes, which cuts it as the picture should.
        platform::PutImage(0, 0, tiles::TileImageIn(tiles::Table, value), platform::CopyPut);
        EXPECT_EQ(CellOf(pictures.Tiles, id), CornerCell());
        platform::ClearDevice();
        platform::OutTextXY(editor::LabelOffset, editor::LabelOffset, editor::NumberText(value));
        const std::vector<std::uint8_t> number = CellOf(pictures.Numbers, id);
        EXPECT_EQ(number, CornerCell());
        // Two blank cells would also be equal, so some pixels of colour 15 have to be there.
        EXPECT_GT(std::count(number.begin(), number.end(), 15), 4) << "the number is drawn";
    }
    // The small tile 5 leaves the ground (colour 0) right of and below it.
    const std::vector<std::uint8_t> small = CellOf(pictures.Tiles, 5 + 128);
    // The last pixel of the cell, below and to the right of the 20 x 15 tile.
    EXPECT_EQ(small[24 * 30 + 29], 0);
    // Row 14 is the tile's last row, but column 25 is past its 20 columns.
    EXPECT_EQ(small[14 * 30 + 25], 0);
    // Tile 7, right of the large tile 6 in the picture, is whole.
    platform::ClearDevice();
    platform::PutImage(0, 0, tiles::TileImageIn(tiles::Table, 7), platform::CopyPut);
    // Tile 6 is id 134 and tile 7 id 135, side by side in one row, so the 10 columns by which tile
    // 6 is too wide would land here.
    EXPECT_EQ(CellOf(pictures.Tiles, 7 + 128), CornerCell());
    platform::CloseGraph();
}

}  // namespace
}  // namespace tmx_test
