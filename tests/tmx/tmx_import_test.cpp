// What the import does with what Tiled adds to a map (other layers, objects,
// empty cells, JSON), what it refuses of hostile files, and the export over
// a map Tiled has changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "support/temp_folder.h"
#include "tmx/map_source.h"
#include "tmx/tiled_json.h"
#include "tmx/tmx_map.h"
#include "tmx_fixture.h"

namespace tmx_test {
namespace {

using testing_support::TempFolder;

// SmallTmx and SmallTmj refer to their tilesets by these two file names, relative to the folder. A
// test calls this before its first Import, since a tileset file that does not exist makes the
// import refuse the whole map.
void WriteTilesets(const TempFolder& folder) {
    PutText(folder.Path / "m-tiles.tsx", tmx::FormatTileset("tiles", "m-tiles.png"));
    PutText(folder.Path / "m-numbers.tsx", tmx::FormatTileset("numbers", "m-numbers.png"));
}

// What one import gave. Error tells why when Done is false, so the tests assert Done, printing
// Error, before they compare Grid or Notes. A refused map is judged by Error alone.
struct Imported {
    bool Done = false;
    map::MapGrid Grid;
    std::vector<std::string> Notes;
    std::string Error;
};

// TMX and JSON texts go through the same call, which tells them apart by their content: the cases
// below get JSON messages for a text that opens with a brace, and "not readable as XML" for one
// that opens with a square bracket. The folder is where a tileset's relative source is looked up.
Imported Import(const std::string& text, const TempFolder& folder) {
    Imported result;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    result.Done =
        tmx::ParseTmxMap(bytes, folder.Path.string(), result.Grid, result.Notes, result.Error);
    return result;
}

// Changes the first occurrence only, so a pattern found in several layers hits the first of them,
// the tiles. A pattern that is not there fails the test, yet the text comes back unchanged; the
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The 3 x 2 map the cases below change.
map::MapGrid SmallMap() {
    // The third argument must give the same cells on each call: the tests build this map anew for
    // the text they import and again for the grid they compare it with.
    map::MapGrid grid = RandomMap(3, 2, 7);
    // A cell's gid is the tileset's firstgid plus the value plus 128, here 1 - 128 + 128 = 1. That
    // makes "\n1," a pattern by which the tests find the first cell of the tiles' data.
    map::SetCell(grid.TileLayer, 1, 1, -128);  // gid 1, the first of the data
    return grid;
}

std::string SmallTmx() { return tmx::FormatTmxMap(SmallMap(), "m-tiles.tsx", "m-numbers.tsx"); }
std::string SmallTmj() { return tmx::FormatTmjMap(SmallMap(), "m-tiles.tsx", "m-numbers.tsx"); }

// A layer the map has no use for costs a note and not the import. The walk goes into the group,
// names the layers in it in document order, and gives the group itself no note.
TEST(TmxImport, EveryLayerLeftOutIsNamedWithWhatItHolds) {
    const TempFolder folder;
    WriteTilesets(folder);
    // The row is as wide as a layer may be and still have its cells counted: 1 + 98 + 1 = 100
    // values, painted at both ends, so that a count stopping short of the last cell would say 1.
    std::string wideRow = "1";  // 100 cells, two painted
    for (int i = 0; i < 98; ++i) wideRow += ",0";
    wideRow += ",1";
    const std::string extra = R"(
 <group id="7" name="art">
  <layer id="4" name="decor" width="3" height="2"><data encoding="csv">0,5,0,0,9,0</data></layer>
  <layer id="5" name="copy of tiles" width="3" height="2"><data encoding="csv">0,0,0,0,0,0</data></layer>
 </group>
 <objectgroup id="6" name="doors"><object id="1" x="1" y="2"/><object id="2" x="3" y="4"/><object id="3" x="5" y="6"/></objectgroup>
 <imagelayer id="8" name="sky"><image source="sky.png" width="9" height="9"/></imagelayer>
 <layer id="9" name="huge" width="70000" height="2"><data encoding="csv">1</data></layer>
 <layer id="11" name="wide" width="101" height="1"><data encoding="csv">1</data></layer>
 <layer id="12" name="widest read" width="100" height="1"><data encoding="csv">)" +
                              wideRow + R"(</data></layer>
 <layer id="10" name="broken" width="3" height="2"><data encoding="base64">***</data></layer>
</map>)";
    // The extra text closes the map itself, which is why the old closing tag is part of what is
    // replaced.
    const Imported read = Import(Replaced(SmallTmx(), "\n</map>", extra), folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(SmallMap()));
    // A layer with nothing painted is still named. "huge" and "wide" hold one value for many
    // cells, yet the note speaks of their size: past 100 cells a side the data is not looked at.
    // "broken" has a fair size, so its data is tried, and the failure ends up in the note instead
    // of in Error.
    EXPECT_EQ(read.Notes, (std::vector<std::string>{
                              "tile layer \"decor\" left out: 2 painted cells",
                              "tile layer \"copy of tiles\" left out: 0 painted cells",
                              "object layer \"doors\" left out: 3 objects",
                              "image layer \"sky\" left out: its image \"sky.png\"",
                              "tile layer \"huge\" left out: its 70000 x 2 cells not read",
                              "tile layer \"wide\" left out: its 101 x 1 cells not read",
                              "tile layer \"widest read\" left out: 2 painted cells",
                              "tile layer \"broken\" left out: its data not readable (the base64 "
                              "layer data is damaged)",
                          }));
}

TEST(TmxImport, AJsonMapsLeftOutLayersAreNamedAsATmxMapsAre) {
    const TempFolder folder;
    WriteTilesets(folder);
    nlohmann::json json = nlohmann::json::parse(SmallTmj());
    // In nlohmann's braces a list of pairs that each start with a string becomes an object and
    // other lists become arrays. The extra pair of braces after "layers" therefore makes an array
    // of one layer, the shape a group needs.
    json["layers"].push_back({{"type", "group"},
                              {"name", "art"},
                              {"layers",
                               {{{"type", "tilelayer"},
                                 {"name", "decor"},
                                 {"width", 3},
                                 {"height", 2},
                                 {"data", {0, 0, 7, 0, 0, 0}}}}}});
    // Named as an array outright, so that the nested braces leave no doubt about a list of one
    // object.
    json["layers"].push_back({{"type", "objectgroup"},
                              {"name", "doors"},
                              {"objects", nlohmann::json::array({{{"id", 1}}})}});
    json["layers"].push_back({{"type", "imagelayer"}, {"name", "sky"}, {"image", "sky.png"}});
    // The dump writes the members of an object sorted by key, not in the order given above, so
    // "data" comes before "type" and the reader cannot count on meeting the type first.
    const Imported read = Import(json.dump(), folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(SmallMap()));
    // With a count of one the notes use the singular, "1 painted cell" and "1 object", where the
    // TMX test above has plurals.
    EXPECT_EQ(read.Notes, (std::vector<std::string>{
                              "tile layer \"decor\" left out: 1 painted cell",
                              "object layer \"doors\" left out: 1 object",
                              "image layer \"sky\" left out: its image \"sky.png\"",
                          }));
}

// A map grown in Tiled (Map > Resize Map) has empty cells in all three
// layers; so has a cell Tiled's eraser went over.
TEST(TmxImport, EmptyCellsAreTakenAsZeroAndTold) {
    const TempFolder folder;
    WriteTilesets(folder);
    // 257 is the first gid of the numbers and so the value -128; gid 0 is a cell with no tile.
    // Four of the six cells are empty, one more than a note lists by place.
    const std::string rooms = "\n257,0,257,\n0,0,0\n";
    std::string text = SmallTmx();
    // The search for the data starts at the layer's name, since the tiles' data stands before it
    // and would be found first.
    const std::size_t open = text.find("<data", text.find("name=\"rooms\""));
    const std::size_t start = text.find('>', open) + 1;
    text.replace(start, text.find("</data>", start) - start, rooms);
    // The line break in the pattern ties it to the start of a row; "1," alone would also match the
    // end of a longer number such as 201.
    text = Replaced(text, "\n1,", "\n0,");  // the tiles' first cell, -128 in SmallMap
    const Imported read = Import(text, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    map::MapGrid expected = SmallMap();
    // An empty cell becomes the value 0, which also has a tile of its own, gid 129 in the tiles.
    // Once imported the two cannot be told apart, hence the note.
    map::SetCell(expected.TileLayer, 1, 1, 0);
    map::SetCell(expected.RoomLayer, 1, 1, -128);
    map::SetCell(expected.RoomLayer, 2, 1, 0);
    map::SetCell(expected.RoomLayer, 3, 1, -128);
    for (int x = 1; x <= 3; ++x) map::SetCell(expected.RoomLayer, x, 2, 0);
    EXPECT_EQ(MapText(read.Grid), MapText(expected));
    // Places are given twice, counted from 1 as the map does and from 0 as Tiled does. The first
    // three are listed and the rest counted: here (3, 2) is the "1 more". The traps have no empty
    // cell and so no note.
    EXPECT_EQ(read.Notes,
              (std::vector<std::string>{
                  "layer \"tiles\": 1 empty cell taken as 0: cell (1, 1), Tiled's 0, 0",
                  "layer \"rooms\": 4 empty cells taken as 0: cell (2, 1), Tiled's 1, 0; cell (1, "
                  "2), Tiled's 0, 1; cell (2, 2), Tiled's 1, 1; and 1 more",
              }));
}

// Tiled's JSON map of the same map reads as its TMX twin, with tilesets
// embedded, as .tsj files, or as TSX files.
TEST(TmxImport, JsonMapsAndTilesetsReadAsTheirTmxTwins) {
    const TempFolder folder;
    WriteTilesets(folder);
    PutText(folder.Path / "m-tiles.tsj",
            R"({"name": "tiles", "tilecount": 256, "type": "tileset"})");
    PutText(folder.Path / "m-numbers.tsj", R"({"name": "numbers", "type": "tileset"})");
    // The largest size, empty maps and negative sizes. Tiled has no negative size, so such a map
    // is written with size 0 and its true size in a map property, which has to come back unchanged
    // here.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{
             {3, 2}, {100, 100}, {0, 0}, {1, 100}, {-3, 4}, {4, -100}, {17, 0}, {-1, 5}, {6, -1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The widths all differ, so adding 200 gives each size its own seed, and the sum stays
        // positive for the lowest width, -3.
        const map::MapGrid grid = RandomMap(width, height, static_cast<unsigned>(width + 200));
        const std::string tmj = tmx::FormatTmjMap(grid, "m-tiles.tsx", "m-numbers.tsx");
        const Imported plain = Import(tmj, folder);
        ASSERT_TRUE(plain.Done) << plain.Error;
        EXPECT_EQ(MapText(plain.Grid), MapText(grid));
        // A value of 0 is written as its tile's gid and not as an empty cell, so the program's own
        // export reads back without a note.
        EXPECT_TRUE(plain.Notes.empty());

        nlohmann::json json = nlohmann::json::parse(tmj);
        // Only the source changes. The firstgid stays 1, so the gids in the layers keep their
        // meaning.
        json["tilesets"][0]["source"] = "m-tiles.tsj";
        // The whole entry is replaced by an embedded tileset with no source. Its firstgid must
        // stay 257, that is 1 + 256, or the rooms and traps would read as other values.
        json["tilesets"][1] = {{"firstgid", 257}, {"name", "numbers"}, {"tilecount", 256}};
        const Imported mixed = Import(json.dump(), folder);
        ASSERT_TRUE(mixed.Done) << mixed.Error;
        EXPECT_EQ(MapText(mixed.Grid), MapText(grid));
    }
}

TEST(TmxImport, AJsonMapIsRefusedWithTheWordsOfItsTmxTwin) {
    const TempFolder folder;
    WriteTilesets(folder);
    // Parses the map anew for each case, so one case's change does not carry over into the next.
    const auto changed = [](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json json = nlohmann::json::parse(SmallTmj());
        change(json);
        return json.dump();
    };
    // The layers stand in the order tiles, rooms, traps. In the flipped case 0x80000101 is gid 257
    // with the top bit set, and index 4 in rows of 3 is column 1, row 1 for Tiled, cell (2, 2) for
    // the map. Entries are counted from 1 in messages, so index 1 is "entry 2". Short data has 6 -
    // 1 = 5 tiles.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"flipped", changed([](nlohmann::json& j) { j["layers"][1]["data"][4] = 0x80000101u; }),
         "layer \"rooms\", cell (2, 2), Tiled's 1, 1: the tile is flipped or rotated"},
        {"infinite", changed([](nlohmann::json& j) { j["infinite"] = true; }),
         "the map is infinite (Map Properties: Infinite)"},
        {"too wide", changed([](nlohmann::json& j) { j["width"] = 101; }),
         "the map is 101 x 2 cells; a map is at most 100 x 100"},
        {"wrapping width", changed([](nlohmann::json& j) { j["width"] = -65336; }),
         "the map's width -65336 is no size"},
        {"fraction", changed([](nlohmann::json& j) { j["height"] = 2.5; }),
         "the map's height 2.5 is no whole number"},
        {"short data", changed([](nlohmann::json& j) { j["layers"][2]["data"].erase(0); }),
         "layer \"traps\": it holds 5 tiles, it has 6 cells"},
        {"a word for a tile", changed([](nlohmann::json& j) { j["layers"][0]["data"][1] = "x"; }),
         "layer \"tiles\": its entry 2 holds \"x\" where a tile id belongs"},
        {"no rooms", changed([](nlohmann::json& j) { j["layers"].erase(1); }),
         "the map has no tile layer named \"rooms\""},
        {"no tileset file",
         changed([](nlohmann::json& j) { j["tilesets"][1]["source"] = "gone.tsj"; }),
         "cannot read the tileset gone.tsj: it does not exist"},
        {"not a map", R"({"type": "tileset"})", "not a Tiled JSON map: no \"type\": \"map\""},
        {"not JSON", "{\"type\": ", "not readable as JSON: a syntax error at byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported read = Import(c.text, folder);
        EXPECT_FALSE(read.Done);
        // The message needs to contain the expected words, not equal them, which leaves room for
        // details such as the byte of a syntax error.
        EXPECT_NE(read.Error.find(c.message), std::string::npos) << read.Error;
    }
}

// Files no Tiled wrote: each is refused with what is wrong, before any
// layer is read, and the walk over groups uses no stack of the program's.
TEST(TmxImport, HostileSizesAndNestingAreRefusedOrReadFlat) {
    const TempFolder folder;
    WriteTilesets(folder);
    // The trailing "tilewidth" ties the pattern to the map's own tag, as the layers also have a
    // width of 3 and a height of 2. Each replacement has to put that word back, since it begins
    // the next attribute.
    const std::string size = "width=\"3\" height=\"2\" tilewidth";
    // Many of the numbers would look right if cut to fewer bits: 65636 is 100 in 16 bits, 65539 is
    // 3, the map's own width; 4294967298 is 2 in 32 bits, the right height, and 4294967553 is 257,
    // the right firstgid. The expected messages show the full number, so the check must come
    // before any narrowing. The MapWidth property is consulted once the width is 0, which is why
    // those cases set both.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"width wrapping in 16 bits",
         Replaced(SmallTmx(), size, "width=\"-65336\" height=\"2\" tilewidth"),
         "the map's width -65336 is no size"},
        {"a negative width not kept in a property",
         Replaced(SmallTmx(), size, "width=\"-1\" height=\"2\" tilewidth"),
         "the map's width -1 is no size"},
        {"width 65536 + 100", Replaced(SmallTmx(), size, "width=\"65636\" height=\"2\" tilewidth"),
         "the map is 65636 x 2 cells; a map is at most 100 x 100"},
        {"height past 32 bits",
         Replaced(SmallTmx(), size, "width=\"3\" height=\"4294967298\" tilewidth"),
         "the map is 3 x 4294967298 cells"},
        {"height past 64 bits",
         Replaced(SmallTmx(), size, "width=\"3\" height=\"99999999999999999999\" tilewidth"),
         "the map's height \"99999999999999999999\" is no whole number"},
        {"a word for a width", Replaced(SmallTmx(), size, "width=\"three\" height=\"2\" tilewidth"),
         "the map's width \"three\" is no whole number"},
        {"kept width past 16 bits",
         Replaced(Replaced(SmallTmx(), size, "width=\"0\" height=\"2\" tilewidth"),
                  " <tileset firstgid=\"1\"",
                  " <properties><property name=\"MapWidth\" value=\"-40000\"/></properties>\n"
                  " <tileset firstgid=\"1\""),
         "the map property MapWidth -40000 is past what a map file holds"},
        {"layer width wrapping",
         Replaced(SmallTmx(), "name=\"rooms\" width=\"3\"", "name=\"rooms\" width=\"65539\""),
         "layer \"rooms\" is 65539 x 2 cells, the map 3 x 2"},
        {"firstgid past 32 bits",
         Replaced(SmallTmx(), "firstgid=\"257\"", "firstgid=\"4294967553\""),
         "a tileset's firstgid 4294967553 is out of range"},
        {"a gid past 32 bits",
         Replaced(Replaced(SmallTmx(), "<data encoding=\"csv\">", "<data>"), "\n1,",
                  "<tile gid=\"4294967297\"/>"),
         "layer \"tiles\": its tile 1 holds \"4294967297\" where a tile id belongs"},
        {"JSON nested too deep", std::string(5000, '[') + std::string(5000, ']'),
         "not readable as XML"},
        {"kept width at 16 bits",
         Replaced(Replaced(SmallTmx(), size, "width=\"0\" height=\"2\" tilewidth"),
                  " <tileset firstgid=\"1\"",
                  " <properties><property name=\"MapWidth\" value=\"-32769\"/></properties>\n"
                  " <tileset firstgid=\"1\""),
         "the map property MapWidth -32769 is past what a map file holds"},
        {"JSON 101 deep",
         "{\"type\": \"map\", \"x\": " + std::string(100, '[') + std::string(100, ']') + "}",
         "its JSON nests more than 100 deep"},
        {"JSON map nested too deep",
         "{\"type\": \"map\", \"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
         "its JSON nests more than 100 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported read = Import(c.text, folder);
        EXPECT_FALSE(read.Done);
        EXPECT_NE(read.Error.find(c.message), std::string::npos) << read.Error;
    }

    // The last size and depth that are read.
    const Imported lowest =
        Import(Replaced(Replaced(SmallTmx(), size, "width=\"0\" height=\"2\" tilewidth"),
                        " <tileset firstgid=\"1\"",
                        " <properties><property name=\"MapWidth\" value=\"-32768\"/></properties>\n"
                        " <tileset firstgid=\"1\""),
               folder);
    EXPECT_FALSE(lowest.Done);  // a map of width 0 has layers of width 0, not 3
    // The complaint is about the layer and not about MapWidth, which shows that -32768, the lowest
    // value of 16 bits, passed the check that refuses -32769.
    EXPECT_NE(lowest.Error.find("layer \"tiles\" is 3 x 2 cells, the map 0 x 2"), std::string::npos)
        << lowest.Error;
    // The map's own object counts as one level, so 99 arrays make 100, the deepest that is read;
    // the case above with 100 arrays makes 101. The member goes before the last brace, the one
    // that closes the map, and a member the reader does not know does no harm.
    std::string deepest = SmallTmj();
    deepest.insert(deepest.rfind('}'), ", \"x\": " + std::string(99, '[') + std::string(99, ']'));
    EXPECT_TRUE(Import(deepest, folder).Done);

    // 50,000 groups, one in the other, around the three layers: read.
    std::string deep = SmallTmx();
    // From the first layer to the closing tag of the map: the slice with the three layers that the
    // groups are put around.
    const std::size_t first = deep.find("<layer");
    const std::size_t last = deep.find("</map>");
    std::string open;
    std::string close;
    // Enough levels that a walk calling itself for each group would be likely to run out of stack
    // and crash instead of failing a check.
    for (int i = 0; i < 50000; ++i) {
        open += "<group>";
        close += "</group>";
    }
    deep =
        deep.substr(0, first) + open + deep.substr(first, last - first) + close + deep.substr(last);
    const Imported read = Import(deep, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(SmallMap()));
}

TEST(TmxImport, TilesetFilesAreReadWithABound) {
    const TempFolder folder;
    WriteTilesets(folder);
    // One byte past the bound, and then the bound exactly.
    const std::string tileset = tmx::FormatTileset("numbers", "m-numbers.png");
    std::string big = tileset;
    // Spaces between elements mean nothing in XML, so the file remains a good tileset and its size
    // is the one thing to refuse. Max + 1 - size spaces added to size bytes make Max + 1.
    big.insert(big.find("<image"), std::string(tmx::TilesetReadMax + 1 - tileset.size(), ' '));
    PutText(folder.Path / "big.tsx", big);
    // Opening a pipe for reading normally waits for a writer, and there is none here. An import
    // that did not look at the kind of file first could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder.Path / "pipe.tsx").c_str(), 0600), 0);
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"big.tsx", "the tileset big.tsx is larger than 4 MiB, more than a tileset holds"},
        {"pipe.tsx", "cannot read the tileset pipe.tsx: it is a named pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The tiles' tileset stays good, so the refusal can come from the numbers' file alone.
        const Imported read = Import(Replaced(SmallTmx(), "m-numbers.tsx", c.file), folder);
        EXPECT_FALSE(read.Done);
        EXPECT_NE(read.Error.find(c.message), std::string::npos) << read.Error;
    }
    // Takes away one of the padding spaces, leaving the file at the bound exactly. The same
    // content must now be read, so the bound itself is still allowed.
    big.erase(big.find("<image") - 1, 1);
    ASSERT_EQ(big.size(), tmx::TilesetReadMax);
    PutText(folder.Path / "big.tsx", big);
    const Imported read = Import(Replaced(SmallTmx(), "m-numbers.tsx", "big.tsx"), folder);
    EXPECT_TRUE(read.Done) << read.Error;
}

// --- the export over a map Tiled has changed ---------------------------------

// The nodes of a TMX text, each as its own text, without those the export
// writes (the map's size, the three layers' data and size, the tilesets'
// references), so that two maps compare on everything else.
std::vector<std::string> OtherNodes(const std::string& text) {
    // Parsed with pugixml's defaults, which drop text of white space alone. The children counted
    // below are therefore elements, and their indexes do not depend on line breaks or indents.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    pugi::xml_node mapNode = doc.child("map");
    // These are removed from the document parsed here, not from the caller's text, so what is
    // printed below lacks them on both sides of a comparison.
    for (const char* attribute : {"width", "height", "nextlayerid"})
        mapNode.remove_attribute(attribute);
    std::vector<std::string> nodes;
    for (pugi::xml_node node = mapNode.first_child(); node; node = node.next_sibling()) {
        std::ostringstream out;
        // Raw format puts in no indents or line breaks, so a map that was merely laid out anew
        // compares equal.
        node.print(out, "", pugi::format_raw);
        nodes.push_back(out.str());
    }
    // The last entry is the map's own start tag, cut at its first closing bracket. It lets the
    // attributes that were not removed, such as renderorder and nextobjectid, be compared too.
    std::ostringstream out;
    mapNode.print(out, "", pugi::format_raw);
    nodes.push_back(out.str().substr(0, out.str().find('>')));
    return nodes;
}

TEST(TmxUpdate, AnExportOverAMapKeepsEveryLayerObjectAndPropertyNotItsOwn) {
    const TempFolder folder;
    WriteTilesets(folder);
    // The update reads the tilesets a map refers to, so this file must exist. Its 50 tiles take
    // the gids 1 to 50, which puts the tiles at 51 and the numbers at 51 + 256 = 307.
    PutText(folder.Path / "decor.tsx", R"(<tileset name="decor" tilecount="50"/>)");
    // The map as Tiled may have it: its own tileset first, the three layers
    // in a group among others, objects and properties everywhere.
    const std::string before = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="30" tileheight="25" infinite="0" nextlayerid="9" nextobjectid="3">
 <properties><property name="author" value="me"/></properties>
 <tileset firstgid="1" source="decor.tsx"/>
 <tileset firstgid="51" source="m-tiles.tsx"/>
 <tileset firstgid="307" name="numbers" tilewidth="30" tileheight="25" tilecount="256" columns="16">
  <image source="old.png" width="480" height="400"/>
  <tile id="3" type="door"><properties><property name="locked" type="bool" value="true"/></properties></tile>
 </tileset>
 <layer id="4" name="decor" width="3" height="2" opacity="0.5"><data encoding="csv">1,0,2,0,0,3</data></layer>
 <group id="5" name="game">
  <properties><property name="level" type="int" value="1"/></properties>
  <layer id="1" name="tiles" width="3" height="2"><data encoding="base64" compression="zlib">eJxjYGBgAAAABAAB</data></layer>
  <layer id="2" name="rooms" width="3" height="2" visible="0"><data encoding="csv">0,0,0,0,0,0</data></layer>
 </group>
 <objectgroup id="6" name="doors"><object id="1" name="front" x="3" y="4"><properties><property name="to" value="LEVEL2"/></properties></object><object id="2" x="5" y="6"/></objectgroup>
 <layer id="3" name="traps" width="3" height="2"><data encoding="csv">0,0,0,0,0,0</data></layer>
</map>
)";
    // Both sides differ from the 3 x 2 of the old map, so a size left as it was, on the map or on
    // one of its three layers, would show.
    const map::MapGrid grid = RandomMap(5, 4, 30);  // another size
    // The two tileset files come first, then the two images. The numbers are embedded in this map,
    // so they get the new image name and do not turn into a reference to m-numbers.tsx.
    tmx::ExportNames names{"m-tiles.tsx", "m-numbers.tsx", "m-tiles.png", "m-numbers.png", {}};
    const std::vector<std::uint8_t> bytes(before.begin(), before.end());
    std::string after;
    std::string error;
    ASSERT_TRUE(tmx::UpdateTmxMap(bytes, folder.Path.string(), grid, names, after, error)) << error;

    // The map file from it is the new map...
    const Imported read = Import(after, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(grid));
    // ...and all else stands as it stood: the other layer and the objects
    // alike, the layers' own settings (rooms hidden), the tilesets at their
    // firstgids, the numbers embedded with the tile's own property.
    std::vector<std::string> was = OtherNodes(before);
    std::vector<std::string> is = OtherNodes(after);
    // Asserted, since the loop below uses one index for both lists. There are nine entries: eight
    // children of the map and its start tag.
    ASSERT_EQ(was.size(), is.size()) << after;
    const std::vector<std::size_t> ours = {3, 5, 7};  // the numbers' tileset, the group, traps
    // The "decor" layer is among those compared, so it stays 3 x 2 with its old data although the
    // map is now 5 x 4.
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (std::find(ours.begin(), ours.end(), i) != ours.end()) continue;
        EXPECT_EQ(is[i], was[i]);
    }
    // The three entries skipped above are changed in part, so what must stay and what must be new
    // in them is looked up piece by piece. In pugixml a missing node or attribute gives an empty
    // text, so a lost one fails a comparison and does not crash.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(after.c_str()));
    const pugi::xml_node mapNode = doc.child("map");
    EXPECT_STREQ(mapNode.attribute("width").value(), "5");
    EXPECT_STREQ(mapNode.attribute("height").value(), "4");
    const pugi::xml_node group = mapNode.child("group");
    EXPECT_STREQ(group.child("properties").child("property").attribute("name").value(), "level");
    const pugi::xml_node rooms = group.find_child_by_attribute("layer", "name", "rooms");
    // The old attribute is kept next to the new width: the layer is changed in place and not
    // written anew.
    EXPECT_STREQ(rooms.attribute("visible").value(), "0");
    EXPECT_STREQ(rooms.attribute("width").value(), "5");
    const pugi::xml_node numbers = mapNode.find_child_by_attribute("tileset", "name", "numbers");
    EXPECT_STREQ(numbers.attribute("firstgid").value(), "307");
    EXPECT_STREQ(numbers.child("image").attribute("source").value(), "m-numbers.png");
    const pugi::xml_node door = numbers.find_child_by_attribute("tile", "id", "3");
    EXPECT_STREQ(door.attribute("type").value(), "door");
    EXPECT_STREQ(door.child("properties")
                     .find_child_by_attribute("property", "name", "locked")
                     .attribute("value")
                     .value(),
                 "true");
    // The export adds the tile's value beside the property that was there: tile id 3 stands for 3
    // - 128 = -125.
    EXPECT_STREQ(door.child("properties")
                     .find_child_by_attribute("property", "name", "value")
                     .attribute("value")
                     .value(),
                 "-125");
}

TEST(TmxUpdate, MissingLayersAndTilesetsAreAddedAfterTheOthers) {
    const TempFolder folder;
    WriteTilesets(folder);
    PutText(folder.Path / "decor.tsx", R"(<tileset name="decor" tilecount="600"/>)");
    // The embedded "extra" has no file, so its tilecount must come from the map itself. None of
    // the three layers and neither of the two tilesets of the export is here yet.
    const std::string before = R"(<map width="2" height="2" infinite="0" nextlayerid="2">
 <tileset firstgid="1" source="decor.tsx"/>
 <tileset firstgid="601" name="extra" tilecount="10"/>
 <layer id="1" name="decor" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer>
</map>)";
    // A negative width checks that a map that had no properties gets one: the width is written as
    // 0 and the -3 goes into MapWidth, from where the import below takes it back.
    const map::MapGrid grid = RandomMap(-3, 2, 31);
    tmx::ExportNames names{"m-tiles.tsx", "m-numbers.tsx", "m-tiles.png", "m-numbers.png", {}};
    std::string after;
    std::string error;
    const std::vector<std::uint8_t> bytes(before.begin(), before.end());
    ASSERT_TRUE(tmx::UpdateTmxMap(bytes, folder.Path.string(), grid, names, after, error)) << error;
    const Imported read = Import(after, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(grid));
    // The first free gid is 601 + 10 = 611, after the last tileset's tiles. The tiles take 256
    // from there, which puts the numbers at 611 + 256 = 867.
    EXPECT_NE(after.find("<tileset firstgid=\"611\" source=\"m-tiles.tsx\" />"), std::string::npos)
        << after;
    EXPECT_NE(after.find("<tileset firstgid=\"867\" source=\"m-numbers.tsx\" />"),
              std::string::npos);
    // New layers take their ids from the map's nextlayerid: 2 for the tiles and 4 for the traps,
    // the third, after which nextlayerid is 5.
    EXPECT_NE(after.find("<layer id=\"2\" name=\"tiles\""), std::string::npos);
    EXPECT_NE(after.find("<layer id=\"4\" name=\"traps\" width=\"0\" height=\"2\" visible=\"0\""),
              std::string::npos);
    EXPECT_NE(after.find("nextlayerid=\"5\""), std::string::npos);
    EXPECT_NE(after.find("<property name=\"MapWidth\" type=\"int\" value=\"-3\" />"),
              std::string::npos);
    // The other layer keeps its four cells, though the map is now 0 cells wide.
    EXPECT_NE(after.find("<data encoding=\"csv\">1,2,3,4</data>"), std::string::npos);
}

TEST(TmxUpdate, AJsonMapKeepsWhatIsNotItsOwnToo) {
    const TempFolder folder;
    WriteTilesets(folder);
    nlohmann::json before = nlohmann::json::parse(SmallTmj());
    before["properties"] = {{{"name", "author"}, {"type", "string"}, {"value", "me"}}};
    // The id 7 is set by hand and nextlayerid is left as the export wrote it, so the update has to
    // look at the ids in use; the 8 expected below is one past the highest.
    before["layers"].push_back({{"type", "objectgroup"},
                                {"name", "doors"},
                                {"id", 7},
                                {"objects", {{{"id", 1}, {"x", 3}, {"y", 4}}}}});
    before["layers"][1]["visible"] = false;
    // The old data decodes to three bytes, less than a single gid. The update must not need it, as
    // it replaces the data whole.
    before["layers"][0]["encoding"] = "base64";
    before["layers"][0]["data"] = "AAAA";
    // Kept in a variable so that begin and end below belong to the same string; two calls of dump
    // would give two.
    const std::string text = before.dump();
    const map::MapGrid grid = RandomMap(4, 3, 32);
    tmx::ExportNames names{"m-tiles.tsx", "m-numbers.tsx", "m-tiles.png", "m-numbers.png", {}};
    std::string after;
    std::string error;
    ASSERT_TRUE(tmx::UpdateTmjMap(std::vector<std::uint8_t>(text.begin(), text.end()),
                                  folder.Path.string(), grid, names, after, error))
        << error;
    const Imported read = Import(after, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    EXPECT_EQ(MapText(read.Grid), MapText(grid));
    const nlohmann::json json = nlohmann::json::parse(after);
    // JSON values are compared by content, so spaces and the order of members do not count.
    EXPECT_EQ(json["properties"], before["properties"]);
    EXPECT_EQ(json["layers"][3], before["layers"][3]);
    EXPECT_EQ(json["layers"][1]["visible"], false);
    // The new data is in plain form, and an encoding left behind would have the reader decode what
    // is not encoded.
    EXPECT_FALSE(json["layers"][0].contains("encoding"));
    EXPECT_EQ(json["nextlayerid"], 8);
    EXPECT_EQ(json["width"], 4);
}

// One tileset added while the other is brought up to date: the map's
// list of tilesets grows under the one found.
TEST(TmxUpdate, AJsonMapMissingOneTilesetGetsItAndKeepsTheOther) {
    const TempFolder folder;
    WriteTilesets(folder);
    nlohmann::json before = nlohmann::json::parse(SmallTmj());
    // The numbers now hold the gids 1 to 256, where the tiles were, so the gids have to be worked
    // out from the map's own list and not from the usual 1 and 257. The old layers no longer fit
    // their tilesets, which does not matter, as their data is replaced.
    before["tilesets"] = {{{"firstgid", 1}, {"name", "numbers"}, {"tilecount", 256}}};
    const std::string text = before.dump();
    const map::MapGrid grid = RandomMap(4, 3, 33);
    tmx::ExportNames names{"m-tiles.tsx", "m-numbers.tsx", "m-tiles.png", "m-numbers.png", {}};
    std::string after;
    std::string error;
    ASSERT_TRUE(tmx::UpdateTmjMap(std::vector<std::uint8_t>(text.begin(), text.end()),
                                  folder.Path.string(), grid, names, after, error))
        << error;
    const nlohmann::json json = nlohmann::json::parse(after);
    ASSERT_EQ(json["tilesets"].size(), 2u);
    EXPECT_EQ(json["tilesets"][0]["name"], "numbers");
    // nlohmann keeps an array in a vector, so adding an entry may move those already there. An
    // update written through a reference taken before that could be lost, and this image name with
    // it.
    EXPECT_EQ(json["tilesets"][0]["image"], "m-numbers.png");
    EXPECT_EQ(json["tilesets"][1], nlohmann::json({{"firstgid", 257}, {"source", "m-tiles.tsx"}}));
    const Imported read = Import(after, folder);
    ASSERT_TRUE(read.Done) << read.Error;
    // The same value has another gid than in a fresh export: -128 is gid 1 in the rooms and traps
    // and 257 in the tiles. The import must follow the firstgids to get the grid back.
    EXPECT_EQ(MapText(read.Grid), MapText(grid));
}

TEST(TmxUpdate, ATilesetKeepsItsTilesOwnPropertiesAndGetsTheValuesAndNames) {
    // One name per tile id; the empty ones are tiles without a file. Id 139 is used because its
    // tile is already in the text below, with a type and a value that are to be replaced.
    std::vector<std::string> names(256);
    names[139] = "ROCK.TIL";
    const std::string before = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="tiles" tilewidth="30" tileheight="25" tilecount="256" columns="16">
 <properties><property name="set" value="mine"/></properties>
 <image source="old.png" width="480" height="400"/>
 <tile id="139" type="wall"><properties><property name="solid" type="bool" value="true"/><property name="value" type="int" value="99"/></properties></tile>
 <wangsets><wangset name="ground" type="corner" tile="-1"/></wangsets>
</tileset>
)";
    std::string after;
    std::string error;
    ASSERT_TRUE(tmx::UpdateTileset(std::vector<std::uint8_t>(before.begin(), before.end()), "tiles",
                                   "m-tiles.png", names, after, error))
        << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(after.c_str()));
    const pugi::xml_node tileset = doc.child("tileset");
    EXPECT_STREQ(tileset.child("image").attribute("source").value(), "m-tiles.png");
    EXPECT_STREQ(tileset.child("properties").child("property").attribute("value").value(), "mine");
    EXPECT_TRUE(tileset.child("wangsets").child("wangset"));
    const pugi::xml_node rock = tileset.find_child_by_attribute("tile", "id", "139");
    // A name given for the tile takes the place of the type it had, "wall". In the map test above,
    // the embedded numbers keep their type "door".
    EXPECT_STREQ(rock.attribute("type").value(), "ROCK.TIL");
    const pugi::xml_node properties = rock.child("properties");
    EXPECT_STREQ(
        properties.find_child_by_attribute("property", "name", "solid").attribute("value").value(),
        "true");
    // The value follows from the id, 139 - 128 = 11, and replaces the 99 that stood there.
    EXPECT_STREQ(
        properties.find_child_by_attribute("property", "name", "value").attribute("value").value(),
        "11");
    EXPECT_STREQ(
        properties.find_child_by_attribute("property", "name", "file").attribute("value").value(),
        "ROCK.TIL");
    // The old text had one tile. A count of 256 means that the other 255 were added and that 139
    // was changed in place and not written a second time.
    int tiles = 0;
    for ([[maybe_unused]] pugi::xml_node tile : tileset.children("tile")) ++tiles;
    EXPECT_EQ(tiles, 256);
    // A new tileset says the same of each tile; the numbers carry the value only.
    const std::string fresh = tmx::FormatTileset("tiles", "m-tiles.png", names);
    // Compared as text, so the order of the properties, file before value, and the indents are
    // part of what is checked.
    EXPECT_NE(fresh.find("<tile id=\"139\" type=\"ROCK.TIL\">\n  <properties>\n   <property "
                         "name=\"file\" value=\"ROCK.TIL\" />\n   <property name=\"value\" "
                         "type=\"int\" value=\"11\" />"),
              std::string::npos)
        << fresh;
    const std::string numbers = tmx::FormatTileset("numbers", "m-numbers.png");
    EXPECT_NE(numbers.find("<tile id=\"0\">\n  <properties>\n   <property name=\"value\" "
                           "type=\"int\" value=\"-128\" />"),
              std::string::npos)
        << numbers.substr(0, 600);
    // With no names given, the type is left out altogether and not written empty.
    EXPECT_EQ(numbers.find("type=\"\""), std::string::npos);
}

TEST(TmxUpdate, WhatIsNoMapIsNotReplaced) {
    const TempFolder folder;
    WriteTilesets(folder);
    tmx::ExportNames names{"m-tiles.tsx", "m-numbers.tsx", "m-tiles.png", "m-numbers.png", {}};
    // A tileset of the export needs 256 gids whatever its tilecount says, so the 0 in the tiles'
    // case does not help: from 1 it reaches to 256, and the next one starts at 245. In the JSON
    // case the next starts at 256 and the two share a single gid; 257 would be the first that
    // fits. A source that is a number must come back as an error text like the others, not as an
    // exception out of the JSON library.
    const struct {
        const char* name;
        std::string text;
        std::string message;
        // Chooses the update to call. Unlike the import, which takes both formats in one call, the
        // update has a function for each.
        bool json;
    } cases[] = {
        {"notes", "my notes", "not readable as XML", false},
        {"a tileset", "<tileset name=\"tiles\"/>", "not a TMX map: no <map> element", false},
        {"infinite", "<map infinite=\"1\"/>", "the map is infinite", false},
        {"tileset unreadable", "<map><tileset firstgid=\"1\" source=\"gone.tsx\"/></map>",
         "cannot read the tileset gone.tsx", false},
        {"a tileset in the tiles' range",
         "<map><tileset firstgid=\"1\" name=\"tiles\" tilecount=\"0\"/><tileset "
         "firstgid=\"245\" name=\"tiles\"/></map>",
         "its tileset \"tiles\" (firstgid 1) has the next tileset at firstgid 245, no room for "
         "the 256 tiles it holds",
         false},
        {"a JSON tileset in the numbers' range",
         "{\"type\": \"map\", \"tilesets\": [{\"firstgid\": 1, \"name\": \"numbers\"}, "
         "{\"firstgid\": 256, \"name\": \"decor\"}]}",
         "its tileset \"numbers\" (firstgid 1) has the next tileset at firstgid 256", true},
        {"a JSON tileset", "{\"type\": \"tileset\"}", "not a Tiled JSON map", true},
        {"a JSON name of a number",
         "{\"type\": \"map\", \"tilesets\": [{\"firstgid\": 1, \"source\": 5}]}",
         "not a Tiled JSON map: a member of another kind", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string after;
        std::string error;
        const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
        const bool done =
            c.json
                ? tmx::UpdateTmjMap(bytes, folder.Path.string(), SmallMap(), names, after, error)
                : tmx::UpdateTmxMap(bytes, folder.Path.string(), SmallMap(), names, after, error);
        EXPECT_FALSE(done);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tmx_test
