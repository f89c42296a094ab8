// The map as a TMX map, written and read with pugixml.
#include "tmx/tmx_map.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/utf8_path.h"
#include "tiles/tile_library.h"
#include "tmx/layer_data.h"
#include "tmx/map_source.h"

namespace tmx {

namespace {

// Map properties that keep a negative width or height (the TMX size is then 0).
constexpr const char* WidthProperty = "MapWidth";
constexpr const char* HeightProperty = "MapHeight";

// The last step of writing, for new and updated documents alike. Nesting is indented by one space
// and the output is UTF-8. pugixml adds a declaration of its own when the tree holds none.
std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// The declaration has to be the document's first child, so it goes in before the root element. The
// returned root is where the caller builds the rest.
pugi::xml_node StartDocument(pugi::xml_document& doc, const char* root) {
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return doc.append_child(root);
}

// A layer's <data>, CSV, in place of any it had.
void SetLayerData(pugi::xml_node node, const map::Layer& layer, int width, int height,
                  std::uint32_t firstGid) {
    while (pugi::xml_node old = node.child("data")) node.remove_child(old);
    // Appended after whatever else the layer element holds, so its <properties> stay in front of
    // the data.
    pugi::xml_node data = node.append_child("data");
    data.append_attribute("encoding") = "csv";
    // The gids go in as plain text. LayerGidsOf lists them row by row, and the width passed on
    // tells CsvLayerData where a row ends.
    data.append_child(pugi::node_pcdata)
        .set_value(CsvLayerData(LayerGidsOf(layer, width, height, firstGid), width).c_str());
}

// The caller picks an id that no other layer of the map has, and passes a size already raised to
// at least 0.
void AddLayer(pugi::xml_node mapNode, int id, std::string_view name, int width, int height,
              const map::Layer& layer, std::uint32_t firstGid, bool visible) {
    pugi::xml_node node = mapNode.append_child("layer");
    node.append_attribute("id") = id;
    node.append_attribute("name") = std::string(name).c_str();
    node.append_attribute("width") = width;
    node.append_attribute("height") = height;
    // Tiled takes a layer without this attribute as visible, so it is written for a hidden layer
    // only.
    if (!visible) node.append_attribute("visible") = 0;
    SetLayerData(node, layer, width, height, firstGid);
}

// Appends without looking for a property of the same name, so it suits a <properties> element just
// made. SetProperty is the one for an element that may already hold the name.
void AddIntProperty(pugi::xml_node properties, const char* name, int value) {
    pugi::xml_node property = properties.append_child("property");
    property.append_attribute("name") = name;
    property.append_attribute("type") = "int";
    property.append_attribute("value") = value;
}

// An attribute set whether it is there or not, keeping its place.
template <typename T>
void SetAttribute(pugi::xml_node node, const char* name, T value) {
    pugi::xml_attribute attribute = node.attribute(name);
    // A missing attribute comes back as a null handle, and assigning to that would do nothing, so
    // it is appended first.
    if (!attribute) attribute = node.append_attribute(name);
    attribute = value;
}

// A property of a <properties> element set, whether it was there or not.
void SetProperty(pugi::xml_node properties, const char* name, const char* type,
                 const std::string& value) {
    // Found by name, so a second export changes the property in place instead of adding a twin.
    pugi::xml_node property = properties.find_child_by_attribute("property", "name", name);
    if (!property) {
        property = properties.append_child("property");
        property.append_attribute("name") = name;
    }
    if (type != nullptr) {
        SetAttribute(property, "type", type);
    } else {
        // A null type means a plain string, which is what Tiled assumes when the attribute is
        // absent. Removing an attribute that is not there does nothing.
        property.remove_attribute("type");
    }
    SetAttribute(property, "value", value.c_str());
}

// Fills an empty <tileset> and brings an old one up to date by the same steps: each part is looked
// up first and made only if missing. It serves both TSX files and a tileset embedded in the map.
// tileNames is either empty or holds one name for each of the ValueCount tile ids, since it is
// indexed by id.
void UpdateTilesetNode(pugi::xml_node node, std::string_view name, std::string_view imageFile,
                       std::span<const std::string> tileNames) {
    SetAttribute(node, "name", std::string(name).c_str());
    SetAttribute(node, "tilewidth", tiles::CellWidth);
    SetAttribute(node, "tileheight", tiles::CellHeight);
    SetAttribute(node, "tilecount", ValueCount);
    SetAttribute(node, "columns", TilesetColumns);
    pugi::xml_node image = node.child("image");
    // Where the image goes matters to the order TMX lays down: after the tileset's <properties> if
    // it has them, otherwise in front of everything, and so before the <tile> elements.
    if (!image) {
        const pugi::xml_node properties = node.child("properties");
        image =
            properties ? node.insert_child_after("image", properties) : node.prepend_child("image");
    }
    SetAttribute(image, "source", std::string(imageFile).c_str());
    // The same products that EmptyTilesetPicture sizes its picture by. If the two differ, Tiled
    // cuts the picture at the wrong places.
    SetAttribute(image, "width", TilesetColumns * tiles::CellWidth);
    SetAttribute(image, "height", TilesetRows * tiles::CellHeight);
    // Each tile's value, and the tile file GRAPHIC.GAM names for it, as
    // properties Tiled shows; other properties of a tile stay.
    std::vector<pugi::xml_node> byId(ValueCount);
    // Indexes the tiles already there, so that the loop below need not search for each id. The
    // range is checked before the id is used as an index. The first tile of an id is the one
    // updated; a repeat, or a tile with an id outside the range, is left as it is.
    for (pugi::xml_node tile : node.children("tile")) {
        std::int64_t id = -1;
        if (ParseWholeNumber(tile.attribute("id").value(), id) && id >= 0 && id < ValueCount &&
            !byId[static_cast<std::size_t>(id)]) {
            byId[static_cast<std::size_t>(id)] = tile;
        }
    }
    for (int id = 0; id < ValueCount; ++id) {
        pugi::xml_node tile = byId[static_cast<std::size_t>(id)];
        // Tiles not yet listed are appended in id order, behind those already there.
        if (!tile) {
            tile = node.append_child("tile");
            tile.append_attribute("id") = id;
        }
        // The conditional makes a temporary string, and binding it to the const reference keeps it
        // alive to the end of the loop body. An empty name, as for the numbers' tileset, leaves
        // the tile's type and file property untouched.
        const std::string& file =
            tileNames.empty() ? std::string() : tileNames[static_cast<std::size_t>(id)];
        if (!file.empty()) SetAttribute(tile, "type", file.c_str());
        pugi::xml_node properties = tile.child("properties");
        // Put first in the tile, ahead of any other child it has.
        if (!properties) properties = tile.prepend_child("properties");
        if (!file.empty()) SetProperty(properties, TileFileProperty, nullptr, file);
        // The value is the tile id moved by FirstValue, the same step DrawTilesetPictures uses:
        // tile 5 shows FirstValue + 5.
        SetProperty(properties, TileValueProperty, "int", std::to_string(id + FirstValue));
    }
}

// --- reading ---------------------------------------------------------------

struct Tileset {
    // The gid of this tileset's tile 0, so a gid g that belongs to it means tile g - FirstGid.
    std::uint32_t FirstGid = 0;
    // What StoreLayer tells tilesets apart by. The file a tileset came from plays no part there,
    // so a renamed TSX still matches.
    std::string Name;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A cell as the editor counts it, from 1, and as Tiled's status bar shows it, from 0.
std::string CellText(std::size_t index, std::int64_t width) {
    // The width must not be 0. Index 21 in a map 10 wide gives x = 1 and y = 2, so the text reads
    // "cell (2, 3), Tiled's 1, 2".
    const std::size_t across = static_cast<std::size_t>(width);
    const std::size_t x = index % across;
    const std::size_t y = index / across;
    return "cell (" + std::to_string(x + 1) + ", " + std::to_string(y + 1) + "), Tiled's " +
           std::to_string(x) + ", " + std::to_string(y);
}

std::string CellName(std::string_view layer, std::size_t index, std::int64_t width) {
    return "layer " + Quoted(layer) + ", " + CellText(index, width);
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The name of each tileset, an external one read from its file (XML or JSON)
// with the bound of a tileset.
bool ReadTilesets(const SourceMap& source, std::string_view folder, std::vector<Tileset>& tilesets,
                  std::string& error) {
    // Every tileset the map lists is read, even one that none of the three layers uses, so a
    // single unreadable file stops the import.
    for (const SourceTileset& given : source.Tilesets) {
        Tileset tileset;
        tileset.FirstGid = given.FirstGid;
        if (given.Source.empty()) {
            tileset.Name = given.Name;
        } else if (!ReadTilesetFile(folder, given.Source, tileset.Name, error)) {
            return false;
        }
        tilesets.push_back(tileset);
    }
    // StoreLayer needs ascending order: it takes the last tileset that starts at or below a gid as
    // the owner. The map itself may list them in another order.
    std::sort(tilesets.begin(), tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.FirstGid < b.FirstGid; });
    return true;
}

// The gids of one tile layer, row by row, for `cells` cells.
bool LayerGids(const SourceLayer& layer, std::size_t cells, std::vector<std::uint32_t>& gids,
               std::string& error) {
    // A fault in the layer's data is carried along with the layer and comes up only when its gids
    // are asked for. It therefore stops the import for a layer that is needed, while LeftOutText
    // merely mentions it.
    if (!layer.DataError.empty()) {
        error = layer.DataError;
        return false;
    }
    // Here the gids already stand as a list and just need one entry per cell. Otherwise the
    // layer's text is decoded by its encoding and compression.
    if (layer.HasGids) {
        if (layer.Gids.size() != cells) {
            error = "it holds " + std::to_string(layer.Gids.size()) + " tiles, it has " +
                    std::to_string(cells) + " cells";
            return false;
        }
        gids = layer.Gids;
        return true;
    }
    return DecodeLayerData(layer.Encoding, layer.Compression, layer.Text, cells, gids, error);
}

bool ReadLayerGids(const SourceLayer& layer, std::int64_t width, std::int64_t height,
                   std::vector<std::uint32_t>& gids, std::string& error) {
    // An equal number of cells is not enough, because StoreLayer works out x and y from the map's
    // width. A 10 x 6 layer in a 12 x 5 map also has 60 cells, but its rows would land shifted.
    if (layer.Width != width || layer.Height != height) {
        error = "layer " + Quoted(layer.Name) + " is " + std::to_string(layer.Width) + " x " +
                std::to_string(layer.Height) + " cells, the map " + std::to_string(width) + " x " +
                std::to_string(height);
        return false;
    }
    // The casts rely on ParseTmxMap, which raises negative sizes to 0 and refuses those above
    // MaxMapSize before it calls this.
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!LayerGids(layer, cells, gids, error)) {
        error = "layer " + Quoted(layer.Name) + ": " + error;
        return false;
    }
    return true;
}

// What a left-out layer held, for its line on standard error.
std::string LeftOutText(const SourceLayer& layer) {
    // Builds a note and cannot fail: what goes wrong while reading a left-out layer becomes part
    // of the text, so a layer the map file does not need never stops the import.
    const std::string name = Quoted(layer.Name);
    if (layer.Kind == LayerKind::Objects) {
        return "object layer " + name +
               " left out: " + Counted(layer.ObjectCount, "object", "objects");
    }
    if (layer.Kind == LayerKind::Image) {
        return "image layer " + name + " left out: its image " +
               (layer.Image.empty() ? std::string("(none)") : Quoted(layer.Image));
    }
    if (layer.Kind == LayerKind::Other) {
        return "layer " + name + " of the kind " + Quoted(layer.Type) + " left out";
    }
    const std::string start = "tile layer " + name + " left out: ";
    // ReadLayerGids does not check a left-out layer's size, so it is bounded here before the
    // multiplication below. A negative side would otherwise turn into a huge cell count.
    if (layer.Width < 0 || layer.Height < 0 || layer.Width > map::MaxMapSize ||
        layer.Height > map::MaxMapSize) {
        return start + "its " + std::to_string(layer.Width) + " x " + std::to_string(layer.Height) +
               " cells not read";
    }
    std::vector<std::uint32_t> gids;
    std::string error;
    if (!LayerGids(layer, static_cast<std::size_t>(layer.Width * layer.Height), gids, error)) {
        return start + "its data not readable (" + error + ")";
    }
    // Counts the cells with a nonzero gid, since gid 0 is Tiled's empty cell.
    return start +
           Counted(static_cast<std::size_t>(std::count_if(
                       gids.begin(), gids.end(), [](std::uint32_t gid) { return gid != 0; })),
                   "painted cell", "painted cells");
}

// Cell values from gids: each a tile of the tileset `wanted`; an empty cell is 0.
bool StoreLayer(const std::vector<std::uint32_t>& gids, std::string_view name, std::int64_t width,
                const std::vector<Tileset>& tilesets, std::string_view wanted, map::Layer& layer,
                std::vector<std::string>& notes, std::string& error) {
    // Indexes of the empty cells, gathered so that one note can cover the whole layer instead of
    // one note per cell.
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const std::uint32_t gid = gids[i];
        // Tested before the gid is compared with any firstgid: the flags sit in its high bits, so
        // a flipped tile would look like a huge gid of the last tileset.
        if ((gid & FlipBits) != 0) {
            error = CellName(name, i, width) +
                    ": the tile is flipped or rotated; a map cell has no such setting";
            return false;
        }
        // Map cells count from 1. With a width of 10, index 21 is x = 2, y = 3.
        const int x = static_cast<int>(i % static_cast<std::size_t>(width)) + 1;
        const int y = static_cast<int>(i / static_cast<std::size_t>(width)) + 1;
        if (gid == 0) {  // the layer starts as 0s
            empty.push_back(i);
            continue;
        }
        // The scan runs on without a break, so the last match wins. With tilesets at 1 and 257,
        // gid 300 passes both tests and belongs to the second. The owner stays null for a gid
        // below the lowest firstgid.
        const Tileset* owner = nullptr;
        for (const Tileset& tileset : tilesets) {
            if (tileset.FirstGid <= gid) owner = &tileset;
        }
        if (owner == nullptr || owner->Name != wanted) {
            error = CellName(name, i, width) + ": " +
                    (owner == nullptr ? "gid " + std::to_string(gid) + " is a tile of no tileset"
                                      : "tile " + std::to_string(gid - owner->FirstGid) +
                                            " of the tileset " + Quoted(owner->Name)) +
                    "; this layer takes tiles of " + Quoted(wanted) + " only";
            return false;
        }
        // With a firstgid of 257, gid 300 is tile 43. The range check is still needed with the
        // right owner: a gid past the end of the last tileset, or in a gap before the next, also
        // gets here.
        const std::uint32_t id = gid - owner->FirstGid;
        if (id >= static_cast<std::uint32_t>(ValueCount)) {
            error = CellName(name, i, width) + ": tile " + std::to_string(id) + " of " +
                    Quoted(wanted) + " stands for no value (tiles 0 to 255 do)";
            return false;
        }
        // The way back from LayerGidsOf: tile 43 is stored as 43 + FirstValue.
        map::SetCell(layer, x, y, static_cast<int>(id) + FirstValue);
    }
    if (!empty.empty()) {
        // The note lists the first three cells and counts the rest: five empty cells give three
        // positions and "and 2 more".
        constexpr std::size_t shown = 3;
        std::string text = "layer " + Quoted(name) + ": " +
                           Counted(empty.size(), "empty cell", "empty cells") + " taken as 0: ";
        for (std::size_t i = 0; i < std::min(shown, empty.size()); ++i) {
            text += (i > 0 ? "; " : "") + CellText(empty[i], width);
        }
        if (empty.size() > shown) text += "; and " + std::to_string(empty.size() - shown) + " more";
        notes.push_back(text);
    }
    return true;
}

// The map's size: a size of 0 may stand for a negative size kept in a
// property. Refused outside what a map file holds.
bool SizeOf(std::int64_t size, const std::optional<std::int64_t>& kept, const char* what,
            std::int64_t& result, std::string& error) {
    // Sets one side of the map from its Tiled size and the kept property. Size 0 with a kept -5
    // gives -5, while size 20 with a kept -5 gives 20, so a map resized in Tiled wins over an old
    // property. A kept value of 0 or more is ignored. The upper limit is left to the caller.
    result = size;
    if (size < 0) {
        error = "the map's " + std::string(what) + " " + std::to_string(size) + " is no size";
        return false;
    }
    if (size == 0 && kept.has_value() && *kept < 0) {
        // The result ends up in a 16-bit field, and a value below its minimum would wrap into a
        // different size.
        if (*kept < std::numeric_limits<std::int16_t>::min()) {
            // The comparison goes through std::string so that it compares the text of `what`, not
            // the addresses of two literals.
            error = "the map property Map" +
                    std::string(what == std::string("width") ? "Width" : "Height") + " " +
                    std::to_string(*kept) + " is past what a map file holds";
            return false;
        }
        result = *kept;
    }
    return true;
}

}  // namespace

std::string FormatTmxMap(const map::MapGrid& grid, std::string_view tilesTsx,
                         std::string_view numbersTsx) {
    // A negative size has no cells to list, so layers and map are written as 0 wide or high and
    // the real number goes into a property further down.
    const int width = std::max<int>(grid.MapWidth, 0);
    const int height = std::max<int>(grid.MapHeight, 0);
    pugi::xml_document doc;
    pugi::xml_node mapNode = StartDocument(doc, "map");
    mapNode.append_attribute("version") = "1.8";
    mapNode.append_attribute("orientation") = "orthogonal";
    mapNode.append_attribute("renderorder") = "right-down";
    mapNode.append_attribute("width") = width;
    mapNode.append_attribute("height") = height;
    mapNode.append_attribute("tilewidth") = tiles::CellWidth;
    mapNode.append_attribute("tileheight") = tiles::CellHeight;
    mapNode.append_attribute("infinite") = 0;
    // One past the ids 1 to 3 given to the layers below, so a layer added in Tiled gets an id not
    // in use.
    mapNode.append_attribute("nextlayerid") = 4;
    mapNode.append_attribute("nextobjectid") = 1;
    // The usual map has no <properties> at all. Where one is needed it is appended here, ahead of
    // the tilesets and layers.
    if (grid.MapWidth < 0 || grid.MapHeight < 0) {
        pugi::xml_node properties = mapNode.append_child("properties");
        if (grid.MapWidth < 0) AddIntProperty(properties, WidthProperty, grid.MapWidth);
        if (grid.MapHeight < 0) AddIntProperty(properties, HeightProperty, grid.MapHeight);
    }
    // The firstgid written for each tileset must be the one its layers are numbered from below, or
    // every cell would show another tile.
    pugi::xml_node tilesRef = mapNode.append_child("tileset");
    tilesRef.append_attribute("firstgid") = TilesFirstGid;
    tilesRef.append_attribute("source") = std::string(tilesTsx).c_str();
    pugi::xml_node numbersRef = mapNode.append_child("tileset");
    numbersRef.append_attribute("firstgid") = NumbersFirstGid;
    numbersRef.append_attribute("source") = std::string(numbersTsx).c_str();

    // Rooms and traps both draw from the numbers' tileset. The order is also the drawing order in
    // Tiled, later layers on top, with the traps hidden at first.
    AddLayer(mapNode, 1, TilesLayerName, width, height, grid.TileLayer, TilesFirstGid, true);
    AddLayer(mapNode, 2, RoomsLayerName, width, height, grid.RoomLayer, NumbersFirstGid, true);
    AddLayer(mapNode, 3, TrapsLayerName, width, height, grid.TrapLayer, NumbersFirstGid, false);
    return Text(doc);
}

// Makes a bare <tileset> with its version and lets UpdateTilesetNode do the rest, so a new tileset
// and an updated one get the same content.
std::string FormatTileset(std::string_view name, std::string_view imageFile,
                          std::span<const std::string> tileNames) {
    pugi::xml_document doc;
    pugi::xml_node node = StartDocument(doc, "tileset");
    node.append_attribute("version") = "1.8";
    UpdateTilesetNode(node, name, imageFile, tileNames);
    return Text(doc);
}

bool UpdateTileset(std::span<const std::uint8_t> existing, std::string_view name,
                   std::string_view imageFile, std::span<const std::string> tileNames,
                   std::string& text, std::string& error) {
    // The file is edited as a tree: UpdateTilesetNode changes the parts it knows, and other
    // elements and attributes stay. `text` is set only on success.
    pugi::xml_document doc;
    // parse_declaration keeps the file's own XML declaration in the tree; by default pugixml skips
    // it.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        existing.data(), existing.size(), pugi::parse_default | pugi::parse_declaration);
    pugi::xml_node node = doc.child("tileset");
    if (!parsed || !node) {
        error = !parsed ? std::string("not readable as XML: ") + parsed.description()
                        : "not a TSX tileset: no <tileset> element";
        return false;
    }
    UpdateTilesetNode(node, name, imageFile, tileNames);
    text = Text(doc);
    return true;
}

// `source` is taken relative to `folder`, the map's own; an absolute one replaces the folder.
// tileCount may be null when the caller needs the name alone, and the count is then not read.
bool ReadTilesetFile(std::string_view folder, std::string_view source, std::string& name,
                     std::string& error, std::uint32_t* tileCount) {
    const std::string path = platform::Utf8FromPath(
        (platform::PathFromUtf8(folder) / platform::PathFromUtf8(source)).lexically_normal());
    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::ReadFileStart(path, TilesetReadMax, bytes, nullptr);
    if (read.Error != 0) {
        error = "cannot read the tileset " + std::string(source) + ": " +
                (read.Why.empty() ? platform::FileErrorText(read.Error, read.Path) : read.Why);
        return false;
    }
    if (read.More) {
        error = "the tileset " + std::string(source) + " is larger than " +
                std::to_string(TilesetReadMax / (1024 * 1024)) + " MiB, more than a tileset holds";
        return false;
    }
    // The readers' errors are worded to follow "is", as the prefix added below completes the
    // sentence.
    if (!ReadTilesetName(bytes, name, error) ||
        (tileCount != nullptr && !ReadTilesetCount(bytes, *tileCount, error))) {
        error = "the tileset " + std::string(source) + " is " + error;
        return false;
    }
    return true;
}

// For callers with no use for the notes: the same parse, with the remarks on left-out layers and
// empty cells dropped.
bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::string& error) {
    std::vector<std::string> notes;
    return ParseTmxMap(bytes, folder, grid, notes, error);
}

// Checks run from cheap to costly: size, then tilesets, then the three layers. The map is built in
// a local grid, and the caller's `grid` and `notes` change only once every layer has been
// accepted.
bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::vector<std::string>& notes, std::string& error) {
    SourceMap source;
    if (!ReadSourceMap(bytes, source, error)) return false;
    if (source.Infinite) {
        error = "the map is infinite (Map Properties: Infinite); a map here has a fixed size";
        return false;
    }
    // The size before anything else, so that no layer is read for a map
    // that cannot be one.
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!SizeOf(source.Width, source.KeptWidth, "width", width, error) ||
        !SizeOf(source.Height, source.KeptHeight, "height", height, error)) {
        return false;
    }
    // SizeOf has set the lower limit; this is the upper one. It also bounds the cell count before
    // any layer is decoded.
    if (width > map::MaxMapSize || height > map::MaxMapSize) {
        error = "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                " cells; a map is at most " + std::to_string(map::MaxMapSize) + " x " +
                std::to_string(map::MaxMapSize);
        return false;
    }
    std::vector<Tileset> tilesets;
    if (!ReadTilesets(source, folder, tilesets, error)) return false;

    map::MapGrid result;
    result.MapWidth = static_cast<std::int16_t>(width);
    result.MapHeight = static_cast<std::int16_t>(height);
    // Ties each layer name to the one tileset its tiles may come from and to the part of `result`
    // it fills. Gids of another tileset are refused in StoreLayer.
    const struct {
        std::string_view Name;
        std::string_view Tileset;
        map::Layer* Layer;
    } layers[] = {{TilesLayerName, TilesTilesetName, &result.TileLayer},
                  {RoomsLayerName, NumbersTilesetName, &result.RoomLayer},
                  {TrapsLayerName, NumbersTilesetName, &result.TrapLayer}};
    // A map with a negative side has no cells there, so its layers must be 0 wide or high in the
    // file, as FormatTmxMap writes them.
    const std::int64_t cellsAcross = std::max<std::int64_t>(width, 0);
    const std::int64_t cellsDown = std::max<std::int64_t>(height, 0);
    // Marks the layers taken by the search below, by index; those unmarked at the end get a note.
    std::vector<bool> used(source.Layers.size(), false);
    std::vector<std::string> found;
    for (const auto& layer : layers) {
        const SourceLayer* node = nullptr;
        int count = 0;
        for (std::size_t i = 0; i < source.Layers.size(); ++i) {
            // Only tile layers count: an object layer of the same name is neither a match nor a
            // duplicate, and ends up among the left-out ones.
            if (source.Layers[i].Kind == LayerKind::Tiles && source.Layers[i].Name == layer.Name) {
                // The first match is kept but the search goes on, so that the message can give the
                // full number of duplicates.
                if (count++ == 0) node = &source.Layers[i];
                used[i] = true;
            }
        }
        if (count == 0) {
            error = "the map has no tile layer named " + Quoted(layer.Name);
            return false;
        }
        if (count > 1) {
            error = "the map has " + std::to_string(count) + " tile layers named " +
                    Quoted(layer.Name) + "; rename all but one";
            return false;
        }
        std::vector<std::uint32_t> gids;
        if (!ReadLayerGids(*node, cellsAcross, cellsDown, gids, error) ||
            !StoreLayer(gids, layer.Name, cellsAcross, tilesets, layer.Tileset, *layer.Layer, found,
                        error)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < source.Layers.size(); ++i) {
        if (!used[i]) notes.push_back(LeftOutText(source.Layers[i]));
    }
    // The notes on empty cells were held back in `found` so that they follow the ones on left-out
    // layers.
    notes.insert(notes.end(), found.begin(), found.end());
    grid = result;
    return true;
}

// Returns an empty string when there is room. With 256 tiles and a firstgid of 1, another tileset
// at 200 is in the way, while one at 257 is not.
std::string OverlapText(std::string_view name, std::uint32_t firstGid,
                        std::span<const std::uint32_t> firstGids) {
    for (const std::uint32_t other : firstGids) {
        // The strict comparison skips the tileset's own firstgid, which is in the list too. The
        // sum is made in 64 bits because a firstgid near the 32-bit limit would wrap.
        if (other > firstGid && other < std::uint64_t{firstGid} + ValueCount) {
            return "its tileset " + Quoted(name) + " (firstgid " + std::to_string(firstGid) +
                   ") has the next tileset at firstgid " + std::to_string(other) +
                   ", no room for the " + std::to_string(ValueCount) + " tiles it holds";
        }
    }
    return {};
}

// Lists the cells row by row from the top left, the order StoreLayer reads them in. A cell of
// value 0 gets a tile's gid like any other, so an exported layer has no empty cells.
std::vector<std::uint32_t> LayerGidsOf(const map::Layer& layer, int width, int height,
                                       std::uint32_t firstGid) {
    std::vector<std::uint32_t> gids;
    // Neither side may be negative here, as the cast would ask for an enormous reserve; callers
    // pass sizes raised to at least 0.
    gids.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            gids.push_back(firstGid +
                           static_cast<std::uint32_t>(TileIdOf(map::GetCell(layer, x, y))));
        }
    }
    return gids;
}

// Edits the existing map as a tree in four steps: find or add the two tilesets, find or add the
// three layers, set the layer counter, set the size. The tilesets come first because the layers'
// gids start from the firstgid each has in this map. `text` is set at the very end, so a refusal
// leaves it untouched.
bool UpdateTmxMap(std::span<const std::uint8_t> existing, std::string_view folder,
                  const map::MapGrid& grid, const ExportNames& names, std::string& text,
                  std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(
        existing.data(), existing.size(), pugi::parse_default | pugi::parse_declaration);
    if (!parsed) {
        error = std::string("not readable as XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node mapNode = doc.child("map");
    if (!mapNode) {
        error = "not a TMX map: no <map> element";
        return false;
    }
    std::int64_t number = 0;
    if (ParseWholeNumber(mapNode.attribute("infinite").value(), number) && number != 0) {
        error = "the map is infinite (Map Properties: Infinite); a map here has a fixed size";
        return false;
    }
    const int width = std::max<int>(grid.MapWidth, 0);
    const int height = std::max<int>(grid.MapHeight, 0);

    // The two tilesets, by name; the first free gid past every tileset.
    struct Ours {
        std::string_view Name;
        // References into `names`, which outlives this function's work. The array order matters:
        // the layer table below takes ours[0] for the tiles and ours[1] for the numbers.
        const std::string& Tsx;
        const std::string& Png;
        pugi::xml_node Node;
        std::uint32_t FirstGid = 0;
    } ours[] = {{TilesTilesetName, names.TilesTsx, names.TilesPng, {}, 0},
                {NumbersTilesetName, names.NumbersTsx, names.NumbersPng, {}, 0}};
    // Starts at 1, because gid 0 means an empty cell, and is 64 bits wide so that a firstgid plus
    // a count cannot wrap.
    std::uint64_t nextGid = 1;
    std::vector<std::uint32_t> firstGids;
    pugi::xml_node lastTileset;
    for (pugi::xml_node node : mapNode.children("tileset")) {
        lastTileset = node;
        std::int64_t firstGid = 0;
        // Checked in 64 bits before the value is narrowed to the 32 bits of a gid.
        if (!ParseWholeNumber(node.attribute("firstgid").value(), firstGid) || firstGid <= 0 ||
            firstGid > std::numeric_limits<std::uint32_t>::max()) {
            error = "a tileset's firstgid " + Quoted(node.attribute("firstgid").value()) +
                    " is no tile id";
            return false;
        }
        const std::string source = node.attribute("source").value();
        std::string name = node.attribute("name").value();
        std::uint32_t count = node.attribute("tilecount").as_uint();
        // The export's own two files are recognised by name and not opened: the export writes them
        // after this text is made, so they may be absent or hold an older state. Their name and
        // tile count are known anyway.
        if (source == names.TilesTsx || source == names.NumbersTsx) {
            name = source == names.TilesTsx ? TilesTilesetName : NumbersTilesetName;
            count = ValueCount;
        } else if (!source.empty() && !ReadTilesetFile(folder, source, name, error, &count)) {
            return false;
        }
        // A maximum, as the tilesets need not stand in gid order. Two of 256 tiles at 1 and 257
        // give 513.
        nextGid = std::max<std::uint64_t>(nextGid, static_cast<std::uint64_t>(firstGid) + count);
        firstGids.push_back(static_cast<std::uint32_t>(firstGid));
        for (Ours& tileset : ours) {
            // The first tileset of a name is the one used; a later one of the same name stays as
            // it is.
            if (!tileset.Node && name == tileset.Name) {
                tileset.Node = node;
                tileset.FirstGid = static_cast<std::uint32_t>(firstGid);
            }
        }
    }
    // Runs after the loop above because the tileset in the way may come later in the file.
    // Tilesets still to be added are skipped, since they start past all others.
    for (const Ours& tileset : ours) {
        if (!tileset.Node) continue;
        if (const std::string overlap = OverlapText(tileset.Name, tileset.FirstGid, firstGids);
            !overlap.empty()) {
            error = overlap;
            return false;
        }
    }
    for (Ours& tileset : ours) {
        if (!tileset.Node) {
            // The last gid of the new tileset, nextGid + ValueCount - 1, must stay clear of the
            // flip bits, or Tiled would read its tiles as flipped.
            if (nextGid + ValueCount > std::uint64_t{~FlipBits} + 1) {
                error = "the map's tilesets leave no room for the tileset " + Quoted(tileset.Name);
                return false;
            }
            // Keeps tilesets ahead of the layers that use them: after the last tileset, else after
            // the map's <properties>, else in front of everything.
            tileset.Node = lastTileset ? mapNode.insert_child_after("tileset", lastTileset)
                           : mapNode.child("properties")
                               ? mapNode.insert_child_after("tileset", mapNode.child("properties"))
                               : mapNode.prepend_child("tileset");
            // The second tileset, if it is missing too, then goes behind the first.
            lastTileset = tileset.Node;
            tileset.Node.append_attribute("firstgid") = static_cast<unsigned>(nextGid);
            tileset.Node.append_attribute("source") = tileset.Tsx.c_str();
            tileset.FirstGid = static_cast<std::uint32_t>(nextGid);
            nextGid += ValueCount;
        } else if (tileset.Node.attribute("source")) {
            // A tileset known by its name may have come from another file. It now points to the
            // export's TSX and keeps its firstgid, so gids in the map's other layers still fit.
            tileset.Node.attribute("source") = tileset.Tsx.c_str();
        } else {
            // A tileset embedded in the map has no file to point to, so its contents are updated
            // where they stand.
            UpdateTilesetNode(tileset.Node, tileset.Name, tileset.Png,
                              tileset.Name == TilesTilesetName ? names.TileNames
                                                               : std::span<const std::string>());
        }
    }

    // The three layers where they stand, the first of each name; a walk
    // with a stack of the groups entered.
    const struct {
        std::string_view Name;
        const map::Layer& Layer;
        std::uint32_t FirstGid;
        // Used only for a layer that has to be added. One already there keeps the visibility set
        // in Tiled.
        bool Visible;
    } layers[] = {{TilesLayerName, grid.TileLayer, ours[0].FirstGid, true},
                  {RoomsLayerName, grid.RoomLayer, ours[1].FirstGid, true},
                  {TrapsLayerName, grid.TrapLayer, ours[1].FirstGid, false}};
    pugi::xml_node found[3];
    std::int64_t maxId = 0;
    std::vector<pugi::xml_node> groups;
    pugi::xml_node node = mapNode.first_child();
    // The node turns null at the end of a level. The walk then goes on behind the group it came
    // from, and ends when no group is left. An empty group takes the same way, as its first child
    // is null at once.
    while (node || !groups.empty()) {
        if (!node) {
            node = groups.back().next_sibling();
            groups.pop_back();
            continue;
        }
        const std::string_view tag = node.name();
        std::int64_t id = 0;
        // Layers and groups share one series of ids, so both count towards the highest. Objects
        // inside an object layer are not visited; theirs is a separate series.
        if (ParseWholeNumber(node.attribute("id").value(), id)) maxId = std::max(maxId, id);
        if (tag == "group") {
            groups.push_back(node);
            node = node.first_child();
            continue;
        }
        if (tag == "layer") {
            for (std::size_t i = 0; i < 3; ++i) {
                // The first layer of a name in document order is taken, also when it lies inside a
                // group.
                if (!found[i] && layers[i].Name == node.attribute("name").value()) found[i] = node;
            }
        }
        node = node.next_sibling();
    }
    std::int64_t nextLayerId = 0;
    // The map's own counter is used only if it is past every id found. With a highest id of 7, a
    // counter of 5 becomes 8, while 12 stays.
    if (!ParseWholeNumber(mapNode.attribute("nextlayerid").value(), nextLayerId) ||
        nextLayerId <= maxId) {
        nextLayerId = maxId + 1;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // A layer already there gets a new size and new data, and keeps its id, place, properties
        // and other settings. A missing one is appended at the map's end, so Tiled draws it on
        // top.
        if (found[i]) {
            SetAttribute(found[i], "width", width);
            SetAttribute(found[i], "height", height);
            SetLayerData(found[i], layers[i].Layer, width, height, layers[i].FirstGid);
        } else {
            AddLayer(mapNode, static_cast<int>(nextLayerId++), layers[i].Name, width, height,
                     layers[i].Layer, layers[i].FirstGid, layers[i].Visible);
        }
    }
    // Written after the loop, which uses up one id for each layer it adds.
    SetAttribute(mapNode, "nextlayerid", static_cast<long long>(nextLayerId));

    // The size, a negative one kept in a property beside the size 0.
    SetAttribute(mapNode, "width", width);
    SetAttribute(mapNode, "height", height);
    pugi::xml_node properties = mapNode.child("properties");
    const struct {
        const char* Name;
        int Value;
    } sizes[] = {{WidthProperty, grid.MapWidth}, {HeightProperty, grid.MapHeight}};
    for (const auto& size : sizes) {
        // A side that is no longer negative must lose its property: with a size of 0, a leftover
        // -5 would be read back by SizeOf as the map's size. Removing a property that is not there
        // does nothing.
        if (size.Value < 0) {
            if (!properties) properties = mapNode.prepend_child("properties");
            SetProperty(properties, size.Name, "int", std::to_string(size.Value));
        } else if (properties) {
            properties.remove_child(
                properties.find_child_by_attribute("property", "name", size.Name));
        }
    }
    // Removing the last size property can leave the element empty, so it goes as well.
    if (properties && !properties.first_child()) mapNode.remove_child(properties);
    text = Text(doc);
    return true;
}

}  // namespace tmx
