// The map as a TMX map, written and read with pugixml.
#include "tmx/tmx_map.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/files/file_service.h"
#include "tiles/tile_library.h"
#include "tmx/layer_data.h"

namespace tmx {

namespace {

// Map properties that keep a negative width or height (the TMX size is then 0).
constexpr const char* WidthProperty = "MapWidth";
constexpr const char* HeightProperty = "MapHeight";

std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

pugi::xml_node StartDocument(pugi::xml_document& doc, const char* root) {
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return doc.append_child(root);
}

void AddLayer(pugi::xml_node mapNode, int id, std::string_view name, int width, int height,
              const map::Layer& layer, std::uint32_t firstGid, bool visible) {
    pugi::xml_node node = mapNode.append_child("layer");
    node.append_attribute("id") = id;
    node.append_attribute("name") = std::string(name).c_str();
    node.append_attribute("width") = width;
    node.append_attribute("height") = height;
    if (!visible) node.append_attribute("visible") = 0;
    std::vector<std::uint32_t> gids;
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            gids.push_back(firstGid +
                           static_cast<std::uint32_t>(TileIdOf(map::GetCell(layer, x, y))));
        }
    }
    pugi::xml_node data = node.append_child("data");
    data.append_attribute("encoding") = "csv";
    data.append_child(pugi::node_pcdata).set_value(CsvLayerData(gids, width).c_str());
}

void AddIntProperty(pugi::xml_node properties, const char* name, int value) {
    pugi::xml_node property = properties.append_child("property");
    property.append_attribute("name") = name;
    property.append_attribute("type") = "int";
    property.append_attribute("value") = value;
}

// --- reading ---------------------------------------------------------------

struct Tileset {
    std::uint32_t FirstGid = 0;
    std::string Name;
};

struct FoundLayer {
    pugi::xml_node Node;
    int Count = 0;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string CellName(std::string_view layer, std::size_t index, int width) {
    return "layer " + Quoted(layer) + ", cell (" + std::to_string(index % width + 1) + ", " +
           std::to_string(index / width + 1) + ")";
}

// Tile layers are found by name anywhere in the map, inside groups too.
void FindLayer(pugi::xml_node parent, std::string_view name, FoundLayer& found) {
    for (pugi::xml_node child : parent.children()) {
        const std::string_view tag = child.name();
        if (tag == "layer" && name == child.attribute("name").value()) {
            if (found.Count++ == 0) found.Node = child;
        } else if (tag == "group") {
            FindLayer(child, name, found);
        }
    }
}

bool LoadXml(std::span<const std::uint8_t> bytes, pugi::xml_document& doc, std::string& error) {
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = std::string("not readable as XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    return true;
}

bool ReadTilesets(pugi::xml_node mapNode, std::string_view folder, std::vector<Tileset>& tilesets,
                  std::string& error) {
    for (pugi::xml_node node : mapNode.children("tileset")) {
        Tileset tileset;
        tileset.FirstGid = node.attribute("firstgid").as_uint();
        const std::string source = node.attribute("source").value();
        if (tileset.FirstGid == 0) {
            error = "a tileset has no firstgid";
            return false;
        }
        if (source.empty()) {
            tileset.Name = node.attribute("name").value();
        } else {
            const std::string path =
                (std::filesystem::path(std::string(folder)) / source).lexically_normal().string();
            std::vector<std::uint8_t> bytes;
            if (const platform::FileRead read = platform::ReadFileStart(path, SIZE_MAX, bytes);
                read.Error != 0) {
                error = "cannot read the tileset " + source + ": " + read.Why;
                return false;
            }
            pugi::xml_document doc;
            if (!LoadXml(bytes, doc, error)) {
                error = "the tileset " + source + " is " + error;
                return false;
            }
            tileset.Name = doc.child("tileset").attribute("name").value();
        }
        tilesets.push_back(tileset);
    }
    std::sort(tilesets.begin(), tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.FirstGid < b.FirstGid; });
    return true;
}

// The gids of one layer's <data>, row by row.
bool ReadLayerGids(pugi::xml_node layerNode, std::string_view name, int width, int height,
                   std::vector<std::uint32_t>& gids, std::string& error) {
    if (layerNode.attribute("width").as_int() != width ||
        layerNode.attribute("height").as_int() != height) {
        error = "layer " + Quoted(name) + " is " + layerNode.attribute("width").value() + " x " +
                layerNode.attribute("height").value() + " cells, the map " + std::to_string(width) +
                " x " + std::to_string(height);
        return false;
    }
    const pugi::xml_node data = layerNode.child("data");
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::string_view encoding = data.attribute("encoding").value();
    if (encoding.empty()) {
        // The XML form: one <tile> element per cell; one without a gid is empty.
        gids.clear();
        for (pugi::xml_node tile : data.children("tile")) {
            gids.push_back(tile.attribute("gid").as_uint());
        }
        if (gids.size() != cells) {
            error = "layer " + Quoted(name) + " holds " + std::to_string(gids.size()) +
                    " tiles, it has " + std::to_string(cells) + " cells";
            return false;
        }
        return true;
    }
    if (!DecodeLayerData(encoding, data.attribute("compression").value(), data.text().get(), cells,
                         gids, error)) {
        error = "layer " + Quoted(name) + ": " + error;
        return false;
    }
    return true;
}

// Cell values from gids: each a tile of the tileset `wanted`.
bool StoreLayer(const std::vector<std::uint32_t>& gids, std::string_view name, int width,
                const std::vector<Tileset>& tilesets, std::string_view wanted, map::Layer& layer,
                std::string& error) {
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const std::uint32_t gid = gids[i];
        if ((gid & FlipBits) != 0) {
            error = CellName(name, i, width) +
                    ": the tile is flipped or rotated; a map cell has no such setting";
            return false;
        }
        if (gid == 0) {
            error = CellName(name, i, width) + " is empty; every cell needs a tile of " +
                    Quoted(wanted);
            return false;
        }
        const Tileset* owner = nullptr;
        for (const Tileset& tileset : tilesets) {
            if (tileset.FirstGid <= gid) owner = &tileset;
        }
        if (owner == nullptr || owner->Name != wanted) {
            error = CellName(name, i, width) + ": a tile of " +
                    (owner == nullptr ? std::string("no tileset")
                                      : "the tileset " + Quoted(owner->Name)) +
                    "; this layer takes tiles of " + Quoted(wanted) + " only";
            return false;
        }
        const std::uint32_t id = gid - owner->FirstGid;
        if (id >= static_cast<std::uint32_t>(ValueCount)) {
            error = CellName(name, i, width) + ": tile " + std::to_string(id) + " of " +
                    Quoted(wanted) + " stands for no value (tiles 0 to 255 do)";
            return false;
        }
        const int x = static_cast<int>(i % width) + 1;
        const int y = static_cast<int>(i / width) + 1;
        map::SetCell(layer, x, y, static_cast<int>(id) + FirstValue);
    }
    return true;
}

// A size of 0 in the TMX may stand for a negative size kept in a property.
int SizeOf(pugi::xml_node mapNode, const char* attribute, const char* property) {
    const int size = mapNode.attribute(attribute).as_int();
    if (size != 0) return size;
    for (pugi::xml_node node : mapNode.child("properties").children("property")) {
        if (std::string_view(node.attribute("name").value()) == property) {
            const int kept = node.attribute("value").as_int();
            return kept < 0 ? kept : 0;
        }
    }
    return 0;
}

}  // namespace

std::string FormatTmxMap(const map::MapGrid& grid, std::string_view tilesTsx,
                         std::string_view numbersTsx) {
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
    mapNode.append_attribute("nextlayerid") = 4;
    mapNode.append_attribute("nextobjectid") = 1;
    if (grid.MapWidth < 0 || grid.MapHeight < 0) {
        pugi::xml_node properties = mapNode.append_child("properties");
        if (grid.MapWidth < 0) AddIntProperty(properties, WidthProperty, grid.MapWidth);
        if (grid.MapHeight < 0) AddIntProperty(properties, HeightProperty, grid.MapHeight);
    }
    pugi::xml_node tilesRef = mapNode.append_child("tileset");
    tilesRef.append_attribute("firstgid") = TilesFirstGid;
    tilesRef.append_attribute("source") = std::string(tilesTsx).c_str();
    pugi::xml_node numbersRef = mapNode.append_child("tileset");
    numbersRef.append_attribute("firstgid") = NumbersFirstGid;
    numbersRef.append_attribute("source") = std::string(numbersTsx).c_str();

    AddLayer(mapNode, 1, TilesLayerName, width, height, grid.TileLayer, TilesFirstGid, true);
    AddLayer(mapNode, 2, RoomsLayerName, width, height, grid.RoomLayer, NumbersFirstGid, true);
    AddLayer(mapNode, 3, TrapsLayerName, width, height, grid.TrapLayer, NumbersFirstGid, false);
    return Text(doc);
}

std::string FormatTileset(std::string_view name, std::string_view imageFile) {
    pugi::xml_document doc;
    pugi::xml_node node = StartDocument(doc, "tileset");
    node.append_attribute("version") = "1.8";
    node.append_attribute("name") = std::string(name).c_str();
    node.append_attribute("tilewidth") = tiles::CellWidth;
    node.append_attribute("tileheight") = tiles::CellHeight;
    node.append_attribute("tilecount") = ValueCount;
    node.append_attribute("columns") = TilesetColumns;
    pugi::xml_node image = node.append_child("image");
    image.append_attribute("source") = std::string(imageFile).c_str();
    image.append_attribute("width") = TilesetColumns * tiles::CellWidth;
    image.append_attribute("height") = TilesetRows * tiles::CellHeight;
    return Text(doc);
}

bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::string& error) {
    pugi::xml_document doc;
    if (!LoadXml(bytes, doc, error)) return false;
    const pugi::xml_node mapNode = doc.child("map");
    if (!mapNode) {
        error = "not a TMX map: no <map> element";
        return false;
    }
    if (mapNode.attribute("infinite").as_int() != 0) {
        error = "the map is infinite (Map Properties: Infinite); a map here has a fixed size";
        return false;
    }
    const int width = SizeOf(mapNode, "width", WidthProperty);
    const int height = SizeOf(mapNode, "height", HeightProperty);
    if (width > map::MaxMapSize || height > map::MaxMapSize) {
        error = "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                " cells; a map is at most " + std::to_string(map::MaxMapSize) + " x " +
                std::to_string(map::MaxMapSize);
        return false;
    }
    std::vector<Tileset> tilesets;
    if (!ReadTilesets(mapNode, folder, tilesets, error)) return false;

    map::MapGrid result;
    result.MapWidth = static_cast<std::int16_t>(width);
    result.MapHeight = static_cast<std::int16_t>(height);
    const struct {
        std::string_view Name;
        std::string_view Tileset;
        map::Layer* Layer;
    } layers[] = {{TilesLayerName, TilesTilesetName, &result.TileLayer},
                  {RoomsLayerName, NumbersTilesetName, &result.RoomLayer},
                  {TrapsLayerName, NumbersTilesetName, &result.TrapLayer}};
    const int cellsAcross = std::max(width, 0);
    const int cellsDown = std::max(height, 0);
    for (const auto& layer : layers) {
        FoundLayer found;
        FindLayer(mapNode, layer.Name, found);
        if (found.Count == 0) {
            error = "the map has no tile layer named " + Quoted(layer.Name);
            return false;
        }
        if (found.Count > 1) {
            error = "the map has " + std::to_string(found.Count) + " tile layers named " +
                    Quoted(layer.Name) + "; rename all but one";
            return false;
        }
        std::vector<std::uint32_t> gids;
        if (!ReadLayerGids(found.Node, layer.Name, cellsAcross, cellsDown, gids, error) ||
            !StoreLayer(gids, layer.Name, cellsAcross, tilesets, layer.Tileset, *layer.Layer,
                        error)) {
            return false;
        }
    }
    grid = result;
    return true;
}

}  // namespace tmx
