// The map as a Tiled JSON map, with nlohmann-json. Its objects keep their
// keys in name order, as Tiled writes them.
#include "tmx/tiled_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "tiles/tile_library.h"
#include "tmx/layer_data.h"
#include "tmx/map_source.h"

namespace tmx {

namespace {

using Json = nlohmann::json;

constexpr const char* WidthProperty = "MapWidth";
constexpr const char* HeightProperty = "MapHeight";

Json LayerData(const map::Layer& layer, int width, int height, std::uint32_t firstGid) {
    // The round brackets matter, because nlohmann-json can take a single value in braces as an
    // array with one element.
    return Json(LayerGidsOf(layer, width, height, firstGid));
}

// Data, width and height come from the same two numbers, so they always describe the same grid.
// The caller must pass the firstGid of the tileset that this layer's values belong to, the same
// one the map's tilesets list states.
Json NewLayer(int id, std::string_view name, int width, int height, const map::Layer& layer,
              std::uint32_t firstGid, bool visible) {
    return {{"data", LayerData(layer, width, height, firstGid)},
            {"height", height},
            {"id", id},
            {"name", std::string(name)},
            {"opacity", 1},
            {"type", "tilelayer"},
            {"visible", visible},
            {"width", width},
            {"x", 0},
            {"y", 0}};
}

// The map's size, a negative one kept in a property beside the size 0.
void SetSize(Json& map, const map::MapGrid& grid) {
    map["width"] = std::max<int>(grid.MapWidth, 0);
    map["height"] = std::max<int>(grid.MapHeight, 0);
    Json kept = Json::array();
    if (const auto found = map.find("properties"); found != map.end() && found->is_array()) {
        for (const Json& property : *found) {
            if (property.is_object() && property.value("name", "") != WidthProperty &&
                property.value("name", "") != HeightProperty) {
                kept.push_back(property);
            }
        }
    }
    if (grid.MapWidth < 0) {
        kept.push_back({{"name", WidthProperty}, {"type", "int"}, {"value", grid.MapWidth}});
    }
    if (grid.MapHeight < 0) {
        kept.push_back({{"name", HeightProperty}, {"type", "int"}, {"value", grid.MapHeight}});
    }
    // An empty list is removed rather than written as an empty array.
    if (kept.empty()) {
        map.erase("properties");
    } else {
        map["properties"] = kept;
    }
}

// A property of a JSON properties array set, whether it was there or not.
void SetProperty(Json& properties, const char* name, const char* type, const Json& value) {
    for (Json& property : properties) {
        if (property.is_object() && property.value("name", "") == name) {
            property["type"] = type;
            property["value"] = value;
            return;
        }
    }
    properties.push_back({{"name", name}, {"type", type}, {"value", value}});
}

// An embedded tileset brought up to date, its other tiles' properties kept.
void UpdateTileset(Json& tileset, std::string_view name, const std::string& image,
                   std::span<const std::string> tileNames) {
    tileset["name"] = std::string(name);
    tileset["tilewidth"] = tiles::CellWidth;
    tileset["tileheight"] = tiles::CellHeight;
    tileset["tilecount"] = ValueCount;
    tileset["columns"] = TilesetColumns;
    tileset["image"] = image;
    tileset["imagewidth"] = TilesetColumns * tiles::CellWidth;
    tileset["imageheight"] = TilesetRows * tiles::CellHeight;
    Json& tilesNode = tileset["tiles"];
    if (!tilesNode.is_array()) tilesNode = Json::array();
    // An index from tile id to its node, since the file may list tiles in any order or only some
    // of them. Where an id occurs twice the first one is used. Tiles with ids outside the range
    // are left as they are.
    std::vector<Json*> byId(ValueCount, nullptr);
    for (Json& tile : tilesNode) {
        if (tile.is_object() && tile.contains("id") && tile["id"].is_number_unsigned() &&
            tile["id"].get<std::uint64_t>() < ValueCount) {
            Json*& slot = byId[tile["id"].get<std::size_t>()];
            if (slot == nullptr) slot = &tile;
        }
    }
    // New tiles are collected apart and appended after the loop. Adding them to tilesNode here
    // could move its elements and leave the pointers in byId dangling.
    std::vector<Json> added;
    for (int id = 0; id < ValueCount; ++id) {
        Json fresh = {{"id", id}};
        // Refers either to the tile in the file or to the fresh one, so the lines below serve
        // both. The address test at the end of the loop tells which it was.
        Json& tile = byId[static_cast<std::size_t>(id)] != nullptr
                         ? *byId[static_cast<std::size_t>(id)]
                         : fresh;
        const std::string file =
            tileNames.empty() ? std::string() : tileNames[static_cast<std::size_t>(id)];
        // Without a file name the tile's type and its file property stay as the file had them. The
        // value property is set in either case.
        if (!file.empty()) tile["type"] = file;
        Json& properties = tile["properties"];
        if (!properties.is_array()) properties = Json::array();
        if (!file.empty()) SetProperty(properties, TileFileProperty, "string", file);
        // Ids count from 0 and values from FirstValue, so tile 0 stands for FirstValue itself.
        SetProperty(properties, TileValueProperty, "int", id + FirstValue);
        if (&tile == &fresh) added.push_back(std::move(fresh));
    }
    for (Json& tile : added) tilesNode.push_back(std::move(tile));
}

}  // namespace

// Compares the end of the path without regard to ASCII case: "Level.TMJ" and "level.json" both
// match. Only the path's letters are lowered, so an ending passed to the helper must be in lower
// case.
bool WantsJson(std::string_view path) {
    const auto endsWith = [path](std::string_view end) {
        if (path.size() < end.size()) return false;
        const std::string_view tail = path.substr(path.size() - end.size());
        return std::equal(tail.begin(), tail.end(), end.begin(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        });
    };
    return endsWith(".tmj") || endsWith(".json");
}

// Builds a new map from nothing but the grid. The two first gids appear both in the layers and in
// the tilesets list, and have to agree, as a reader finds a cell's tileset by them. Width and
// height are not in the list below because SetSize adds them.
std::string FormatTmjMap(const map::MapGrid& grid, std::string_view tilesTsx,
                         std::string_view numbersTsx) {
    const int width = std::max<int>(grid.MapWidth, 0);
    const int height = std::max<int>(grid.MapHeight, 0);
    Json map = {
        {"compressionlevel", -1},
        {"infinite", false},
        {"layers",
         {NewLayer(1, TilesLayerName, width, height, grid.TileLayer, TilesFirstGid, true),
          NewLayer(2, RoomsLayerName, width, height, grid.RoomLayer, NumbersFirstGid, true),
          NewLayer(3, TrapsLayerName, width, height, grid.TrapLayer, NumbersFirstGid, false)}},
        {"nextlayerid", 4},
        {"nextobjectid", 1},
        {"orientation", "orthogonal"},
        {"renderorder", "right-down"},
        {"tileheight", tiles::CellHeight},
        {"tilesets",
         {{{"firstgid", TilesFirstGid}, {"source", std::string(tilesTsx)}},
          {{"firstgid", NumbersFirstGid}, {"source", std::string(numbersTsx)}}}},
        {"tilewidth", tiles::CellWidth},
        {"type", "map"},
        {"version", "1.8"},
    };
    SetSize(map, grid);
    // Indents by one space and leaves non-ASCII text unescaped. With the replace handler, bytes
    // that are not valid UTF-8 become the replacement character instead of making dump() throw.
    return map.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

// Works on a parsed copy of the file: checks it, finds or places the two tilesets, refills or adds
// the three layers, and then sets the size. The order matters, since the gids in the layers need
// the tilesets' first gids. The text is assigned only at the end, so a failure leaves the caller's
// text as it was.
bool UpdateJson(std::span<const std::uint8_t> existing, std::string_view folder,
                const map::MapGrid& grid, const ExportNames& names, std::string& text,
                std::string& error) {
    const std::string_view input(reinterpret_cast<const char*>(existing.data()), existing.size());
    if (JsonTooDeep(input)) {
        error = "its JSON nests more than " + std::to_string(JsonDepthMax) + " deep";
        return false;
    }
    Json map;
    // Only syntax errors are caught here, where the byte is known. Type errors from the value()
    // calls below go up to UpdateTmjMap.
    try {
        map = Json::parse(input.begin(), input.end());
    } catch (const Json::parse_error& e) {
        error = "not readable as JSON: a syntax error at byte " + std::to_string(e.byte);
        return false;
    }
    if (!map.is_object() || map.value("type", Json()) != "map") {
        error = "not a Tiled JSON map: no \"type\": \"map\"";
        return false;
    }
    // Both comparisons are needed because the library never finds a boolean equal to a number. A
    // map with false, with 0 or without the member passes.
    if (const auto infinite = map.find("infinite");
        infinite != map.end() && *infinite != false && *infinite != 0) {
        error = "the map is infinite (Map Properties: Infinite); a map here has a fixed size";
        return false;
    }
    const int width = std::max<int>(grid.MapWidth, 0);
    const int height = std::max<int>(grid.MapHeight, 0);

    // One entry for each tileset the export needs; a null Node means the file does not have it
    // yet. The order is fixed, because the layer table further down takes ours[0] for tiles and
    // ours[1] for numbers. The references need names to outlive the array.
    struct Ours {
        std::string_view Name;
        const std::string& Tsx;
        const std::string& Png;
        Json* Node = nullptr;
        std::uint32_t FirstGid = 0;
    } ours[] = {{TilesTilesetName, names.TilesTsx, names.TilesPng, nullptr, 0},
                {NumbersTilesetName, names.NumbersTsx, names.NumbersPng, nullptr, 0}};
    // operator[] adds the member when it is missing. Members added to the map later do not disturb
    // this reference, as the library's default object is a std::map.
    Json& tilesets = map["tilesets"];
    if (!tilesets.is_array()) tilesets = Json::array();
    std::uint64_t nextGid = 1;
    std::vector<std::uint32_t> firstGids;
    for (Json& node : tilesets) {
        // An entry that is no object gives null here and is then refused by the same test, with
        // "null" in the message.
        const Json firstGidNode = node.is_object() ? node.value("firstgid", Json()) : Json();
        if (!firstGidNode.is_number_unsigned() || firstGidNode.get<std::uint64_t>() == 0 ||
            firstGidNode.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            error = "a tileset's firstgid " + firstGidNode.dump() + " is no tile id";
            return false;
        }
        const auto firstGid = firstGidNode.get<std::uint32_t>();
        const std::string source = node.value("source", "");
        std::string name = node.value("name", "");
        const Json countNode = node.value("tilecount", Json());
        std::uint32_t count = countNode.is_number_unsigned() ? countNode.get<std::uint32_t>() : 0;
        // An entry that already points at one of our files is known by its path, so name and count
        // are set without opening that file. For other external tilesets the file is asked for
        // both, and a failure there ends the update. An embedded one has them in the node.
        if (source == names.TilesTsx || source == names.NumbersTsx) {
            name = source == names.TilesTsx ? TilesTilesetName : NumbersTilesetName;
            count = ValueCount;
        } else if (!source.empty() && !ReadTilesetFile(folder, source, name, error, &count)) {
            return false;
        }
        // Keeps the first id past all tilesets seen. With firstgid 1 and 100 tiles, then firstgid
        // 101 and 50 tiles, it ends at 151. The sum is made in 64 bits, so a high firstgid cannot
        // wrap around.
        nextGid = std::max<std::uint64_t>(nextGid, std::uint64_t{firstGid} + count);
        firstGids.push_back(firstGid);
        for (Ours& tileset : ours) {
            // The first tileset with the name is taken; a later one of the same name is left
            // alone.
            if (tileset.Node == nullptr && name == tileset.Name) {
                tileset.Node = &node;
                tileset.FirstGid = firstGid;
            }
        }
    }
    // Runs after the loop because the check needs the first gids of all tilesets, including those
    // listed later. Tilesets still to be added are skipped, as they get ids past all the others.
    for (const Ours& tileset : ours) {
        if (tileset.Node == nullptr) continue;
        if (const std::string overlap = OverlapText(tileset.Name, tileset.FirstGid, firstGids);
            !overlap.empty()) {
            error = overlap;
            return false;
        }
    }
    for (Ours& tileset : ours) {
        if (tileset.Node == nullptr) {
            // The last id to be used is nextGid + ValueCount - 1, and it must not exceed
            // ~FlipBits, or it would run into the flip bits of a gid. The limit is widened to 64
            // bits before 1 is added.
            if (nextGid + ValueCount > std::uint64_t{~FlipBits} + 1) {
                error = "the map's tilesets leave no room for the tileset \"" +
                        std::string(tileset.Name) + "\"";
                return false;
            }
            tileset.FirstGid = static_cast<std::uint32_t>(nextGid);
            nextGid += ValueCount;
        }
    }
    // Pointers into the array stay good only until it grows: the new ones last.
    for (Ours& tileset : ours) {
        if (tileset.Node == nullptr) {
            continue;
        } else if (tileset.Node->contains("source")) {
            (*tileset.Node)["source"] = tileset.Tsx;
        } else {
            UpdateTileset(*tileset.Node, tileset.Name, tileset.Png,
                          tileset.Name == TilesTilesetName ? names.TileNames
                                                           : std::span<const std::string>());
        }
    }
    // From the first push_back on, the Node pointers may dangle. They are only compared with null
    // here, never followed.
    for (const Ours& tileset : ours) {
        if (tileset.Node == nullptr) {
            tilesets.push_back({{"firstgid", tileset.FirstGid}, {"source", tileset.Tsx}});
        }
    }

    // Rooms and traps both draw from the numbers tileset. The table copies the first gids, so it
    // has to come after the loop that assigns them. The visible flag matters only for layers that
    // are added; one found in the file keeps its own.
    const struct {
        std::string_view Name;
        const map::Layer& Layer;
        std::uint32_t FirstGid;
        bool Visible;
    } layers[] = {{TilesLayerName, grid.TileLayer, ours[0].FirstGid, true},
                  {RoomsLayerName, grid.RoomLayer, ours[1].FirstGid, true},
                  {TrapsLayerName, grid.TrapLayer, ours[1].FirstGid, false}};
    Json& top = map["layers"];
    if (!top.is_array()) top = Json::array();
    Json* found[3] = {nullptr, nullptr, nullptr};
    std::int64_t maxId = 0;
    std::vector<std::pair<Json*, std::size_t>> walk{{&top, 0}};
    while (!walk.empty()) {
        // These refer to the top of the stack and must not be used after the push for a group
        // below, which may move it. The walk changes no layer, so the pointers in found and walk
        // stay good.
        auto& [array, at] = walk.back();
        if (at == array->size()) {
            walk.pop_back();
            continue;
        }
        Json& node = (*array)[at++];
        if (!node.is_object()) continue;
        if (const Json id = node.value("id", Json()); id.is_number_integer()) {
            // Ids of groups and other layers count too, so that a new layer cannot take one of
            // them.
            maxId = std::max(maxId, id.get<std::int64_t>());
        }
        const std::string type = node.value("type", "");
        if (type == "group" && node.contains("layers") && node["layers"].is_array()) {
            walk.emplace_back(&node["layers"], 0);
        } else if (type == "tilelayer") {
            for (std::size_t i = 0; i < 3; ++i) {
                // The first tile layer with the name, in document order and inside groups as well,
                // is the one updated. Further ones of the same name stay untouched.
                if (found[i] == nullptr && node.value("name", "") == layers[i].Name) {
                    found[i] = &node;
                }
            }
        }
    }
    // The file's own nextlayerid is used only when it lies past all ids found. With ids 1, 2 and
    // 7, a given 5 is passed over for 8, while a given 12 is kept.
    std::int64_t nextLayerId = maxId + 1;
    if (const Json given = map.value("nextlayerid", Json());
        given.is_number_integer() && given.get<std::int64_t>() > maxId) {
        nextLayerId = given.get<std::int64_t>();
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (found[i] == nullptr) continue;
        Json& layer = *found[i];
        // The new data is a plain array of gids. An encoding or compression left behind would
        // describe data that is no longer there.
        layer.erase("encoding");
        layer.erase("compression");
        layer.erase("chunks");
        layer["data"] = LayerData(layers[i].Layer, width, height, layers[i].FirstGid);
        layer["width"] = width;
        layer["height"] = height;
    }
    // Runs after the found layers are refilled, because growing the top array can move its
    // elements and leave the pointers in found dangling. Missing layers go to the end of the top
    // level, in the table's order.
    for (std::size_t i = 0; i < 3; ++i) {
        if (found[i] != nullptr) continue;
        top.push_back(NewLayer(static_cast<int>(nextLayerId++), layers[i].Name, width, height,
                               layers[i].Layer, layers[i].FirstGid, layers[i].Visible));
    }
    // Written after the additions, so that it lies past the ids just given out.
    map["nextlayerid"] = nextLayerId;
    SetSize(map, grid);
    text = map.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    return true;
}

}  // namespace

// The parse and the checks give their own reasons through UpdateJson's return value, and this
// handler covers the library errors thrown in between. The caller's text is unchanged in that case
// too.
bool UpdateTmjMap(std::span<const std::uint8_t> existing, std::string_view folder,
                  const map::MapGrid& grid, const ExportNames& names, std::string& text,
                  std::string& error) {
    // A member of another kind than Tiled writes (a name that is a number)
    // is the library's type error: the file is then no map of Tiled's.
    try {
        return UpdateJson(existing, folder, grid, names, text, error);
    } catch (const Json::exception&) {
        error = "not a Tiled JSON map: a member of another kind than Tiled writes";
        return false;
    }
}

}  // namespace tmx
