// Tiled's map files into one record: TMX through pugixml, Tiled JSON through
// nlohmann-json. Both walk the layers' groups with a stack of their own, so
// that no nesting in a file can use up the program's stack.
#include "tmx/map_source.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <charconv>
#include <limits>
#include <utility>

namespace tmx {

namespace {

using Json = nlohmann::json;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The view points into the caller's bytes without copying them, so it is good only as long as they
// are.
std::string_view TextOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// --- XML -------------------------------------------------------------------

bool LoadXml(std::span<const std::uint8_t> bytes, pugi::xml_document& doc, std::string& error) {
    // load_buffer parses a copy of the bytes, so the document does not depend on the span
    // afterwards, and the file's bytes stay unchanged.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = std::string("not readable as XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    return true;
}

// A whole-number attribute; absent is 0.
bool XmlNumber(pugi::xml_node node, const char* attribute, const std::string& what,
               std::int64_t& value, std::string& error) {
    // A null node has null attributes in pugixml, so a missing element reads as 0 just like a
    // missing attribute. ReadTilesetCount relies on this when a file has no <tileset>. An
    // attribute that is there but empty fails, because ParseWholeNumber refuses empty text.
    const pugi::xml_attribute found = node.attribute(attribute);
    value = 0;
    if (!found) return true;
    if (!ParseWholeNumber(found.value(), value)) {
        error = what + " " + Quoted(found.value()) + " is no whole number";
        return false;
    }
    return true;
}

// The number is read into 64 bits first so that the range can be checked before it is narrowed:
// 4294967295 passes, 4294967296 is refused. Since XmlNumber gives 0 for an absent attribute, a
// written 0 and a missing firstgid share one message.
bool XmlFirstGid(pugi::xml_node node, std::uint32_t& firstGid, std::string& error) {
    std::int64_t value = 0;
    if (!XmlNumber(node, "firstgid", "a tileset's firstgid", value, error)) return false;
    if (value <= 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        error = value == 0 ? "a tileset has no firstgid"
                           : "a tileset's firstgid " + std::to_string(value) + " is out of range";
        return false;
    }
    firstGid = static_cast<std::uint32_t>(value);
    return true;
}

// Only a size that is no whole number makes this return false and ends the whole read. Bad cell
// data goes into DataError instead, and the layer is still recorded. The caller must set
// layer.Name first, as the messages quote it.
bool ReadXmlLayer(pugi::xml_node node, SourceLayer& layer, std::string& error) {
    layer.Kind = LayerKind::Tiles;
    layer.Type = "layer";
    const std::string what = "layer " + Quoted(layer.Name) + ": its ";
    if (!XmlNumber(node, "width", what + "width", layer.Width, error) ||
        !XmlNumber(node, "height", what + "height", layer.Height, error)) {
        return false;
    }
    const pugi::xml_node data = node.child("data");
    layer.Encoding = data.attribute("encoding").value();
    layer.Compression = data.attribute("compression").value();
    // Encoded data is handed on as the raw text of the element, with HasGids left false. Nothing
    // is decoded here, so whoever uses the layer has to look at Encoding and Compression.
    if (!layer.Encoding.empty()) {
        layer.Text = data.text().get();
        return true;
    }
    // The XML form: one <tile> element per cell; one without a gid is empty.
    layer.HasGids = true;
    // Without a <data> element the node is null, the loop runs zero times, and the layer ends with
    // HasGids set and no gids.
    for (pugi::xml_node tile : data.children("tile")) {
        std::int64_t gid = 0;
        const pugi::xml_attribute found = tile.attribute("gid");
        if (found && (!ParseWholeNumber(found.value(), gid) || gid < 0 ||
                      gid > std::numeric_limits<std::uint32_t>::max())) {
            // The count of gids stored so far gives the position, counted from 1. If the third
            // tile has gid "x", Gids holds two entries and the message names tile 3. Reading stops
            // there, so Gids is then shorter than the layer.
            layer.DataError = "its tile " + std::to_string(layer.Gids.size() + 1) + " holds " +
                              Quoted(found.value()) + " where a tile id belongs";
            break;
        }
        layer.Gids.push_back(static_cast<std::uint32_t>(gid));
    }
    return true;
}

// Fills the record from the XML tree in the order settings, kept sizes, tilesets, layers. The
// texts are copied into std::string members, because the document they come from is gone when this
// returns. On false the record may be partly filled.
bool ReadXmlMap(std::span<const std::uint8_t> bytes, SourceMap& map, std::string& error) {
    pugi::xml_document doc;
    if (!LoadXml(bytes, doc, error)) return false;
    const pugi::xml_node mapNode = doc.child("map");
    if (!mapNode) {
        error = "not a TMX map: no <map> element";
        return false;
    }
    std::int64_t infinite = 0;
    if (!XmlNumber(mapNode, "infinite", "the map's setting infinite", infinite, error) ||
        !XmlNumber(mapNode, "width", "the map's width", map.Width, error) ||
        !XmlNumber(mapNode, "height", "the map's height", map.Height, error)) {
        return false;
    }
    // Any number other than 0 counts as infinite.
    map.Infinite = infinite != 0;
    for (pugi::xml_node node : mapNode.child("properties").children("property")) {
        const std::string_view name = node.attribute("name").value();
        // Points at the member the property belongs in, or at nothing. Other properties are
        // skipped before their value is parsed, so a text property cannot fail the read. A
        // matching property without a value is kept as 0, which differs from the unset optional,
        // and of two with the same name the later one wins.
        std::optional<std::int64_t>* kept = name == "MapWidth"    ? &map.KeptWidth
                                            : name == "MapHeight" ? &map.KeptHeight
                                                                  : nullptr;
        if (kept == nullptr) continue;
        std::int64_t value = 0;
        if (!XmlNumber(node, "value", "the map property " + std::string(name), value, error)) {
            return false;
        }
        *kept = value;
    }
    // The tilesets stay in file order. An absent source attribute reads as empty text, which marks
    // the tileset as embedded.
    for (pugi::xml_node node : mapNode.children("tileset")) {
        SourceTileset tileset;
        if (!XmlFirstGid(node, tileset.FirstGid, error)) return false;
        tileset.Source = node.attribute("source").value();
        tileset.Name = node.attribute("name").value();
        map.Tilesets.push_back(std::move(tileset));
    }
    // Every layer in document order; a group's children in its place. The
    // stack holds the groups entered, to go on after each one's last child.
    std::vector<pugi::xml_node> groups;
    pugi::xml_node node = mapNode.first_child();
    // For a group G holding layer A, followed by layer B: G is pushed and the walk goes to A. A
    // has no next sibling, so G is popped and the walk goes on with G's sibling B. An empty group
    // takes the same way at once, since its first child is already null. The walk ends when there
    // is neither a node nor an open group.
    while (node || !groups.empty()) {
        if (!node) {
            node = groups.back().next_sibling();
            groups.pop_back();
            continue;
        }
        const std::string_view tag = node.name();
        if (tag == "group") {
            groups.push_back(node);
            node = node.first_child();
            continue;
        }
        // Elements with other tags, such as properties and tileset, are passed over whole, without
        // a look at their children.
        if (tag == "layer" || tag == "objectgroup" || tag == "imagelayer") {
            SourceLayer layer;
            layer.Name = node.attribute("name").value();
            if (tag == "layer") {
                if (!ReadXmlLayer(node, layer, error)) return false;
            } else if (tag == "objectgroup") {
                layer.Kind = LayerKind::Objects;
                layer.Type = "objectgroup";
                for ([[maybe_unused]] pugi::xml_node object : node.children("object")) {
                    ++layer.ObjectCount;
                }
            } else {
                layer.Kind = LayerKind::Image;
                layer.Type = "imagelayer";
                layer.Image = node.child("image").attribute("source").value();
            }
            map.Layers.push_back(std::move(layer));
        }
        node = node.next_sibling();
    }
    return true;
}

// --- JSON ------------------------------------------------------------------

bool LoadJson(std::span<const std::uint8_t> bytes, Json& json, std::string& error) {
    const std::string_view text = TextOf(bytes);
    // The depth is measured on the raw text before parsing, so that no deeply nested value is ever
    // built. Later work on such a value, dump() for one, calls itself once per level.
    if (JsonTooDeep(text)) {
        error = "not readable: its JSON nests more than " + std::to_string(JsonDepthMax) +
                " deep (groups in groups?)";
        return false;
    }
    try {
        // Parse errors are caught first because they derive from Json::exception and carry the
        // byte position. The second handler takes the library's other errors.
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error = "not readable as JSON: a syntax error at byte " + std::to_string(e.byte);
        return false;
    } catch (const Json::exception& e) {
        error = std::string("not readable as JSON: ") + e.what();
        return false;
    }
    return true;
}

// A whole-number member; absent is 0.
bool JsonNumber(const Json& object, const char* key, const std::string& what, std::int64_t& value,
                std::string& error) {
    value = 0;
    const auto found = object.find(key);
    if (found == object.end()) return true;
    // The library keeps non-negative whole numbers as unsigned 64-bit values. One above the signed
    // maximum, such as 9223372036854775808, would turn negative in get<std::int64_t>(), so it is
    // refused here. A fraction, even 3.0, is stored as a float and refused too, as are strings and
    // null.
    if (found->is_number_integer() &&
        !(found->is_number_unsigned() &&
          found->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()})) {
        value = found->get<std::int64_t>();
        return true;
    }
    error = what + " " + found->dump() + " is no whole number";
    return false;
}

// A member of another kind is treated like a missing one and gives empty text. Reading it straight
// with get<std::string>() would throw, and ReadSourceMap has no handler for that.
std::string JsonString(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Follows ReadXmlLayer's split: false for a bad size, DataError for bad cells. The kind of the
// data member decides the form, so a string goes to Text with its encoding and an array becomes
// gids. Here missing data does set DataError.
bool ReadJsonLayer(const Json& node, SourceLayer& layer, std::string& error) {
    layer.Kind = LayerKind::Tiles;
    const std::string what = "layer " + Quoted(layer.Name) + ": its ";
    if (!JsonNumber(node, "width", what + "width", layer.Width, error) ||
        !JsonNumber(node, "height", what + "height", layer.Height, error)) {
        return false;
    }
    layer.Compression = JsonString(node, "compression");
    const auto data = node.find("data");
    if (data != node.end() && data->is_string()) {
        layer.Encoding = JsonString(node, "encoding");
        layer.Text = data->get<std::string>();
        return true;
    }
    layer.HasGids = true;
    if (data == node.end() || !data->is_array()) {
        layer.DataError = "it holds no layer data";
        return true;
    }
    for (const Json& gid : *data) {
        // Negative numbers, fractions and strings are not stored as unsigned, so this first test
        // turns them away. Only then is the value compared with the 32-bit limit, which makes the
        // narrowing below exact.
        if (!gid.is_number_unsigned() ||
            gid.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            layer.DataError = "its entry " + std::to_string(layer.Gids.size() + 1) + " holds " +
                              gid.dump() + " where a tile id belongs";
            break;
        }
        layer.Gids.push_back(gid.get<std::uint32_t>());
    }
    return true;
}

bool ReadJsonMap(std::span<const std::uint8_t> bytes, SourceMap& map, std::string& error) {
    Json json;
    if (!LoadJson(bytes, json, error)) return false;
    // JsonString gives empty text for a missing or non-string type, so those files end here as
    // well.
    if (!json.is_object() || JsonString(json, "type") != "map") {
        error = "not a Tiled JSON map: no \"type\": \"map\"";
        return false;
    }
    if (const auto infinite = json.find("infinite"); infinite != json.end()) {
        // A boolean counts as it stands, and a number is finite only when it is 0. Any other kind,
        // null or a string for example, counts as infinite; an absent member leaves the default
        // false.
        map.Infinite = infinite->is_boolean() ? infinite->get<bool>()
                                              : !(infinite->is_number() && *infinite == 0);
    }
    if (!JsonNumber(json, "width", "the map's width", map.Width, error) ||
        !JsonNumber(json, "height", "the map's height", map.Height, error)) {
        return false;
    }
    if (const auto properties = json.find("properties");
        properties != json.end() && properties->is_array()) {
        // The same rules as in ReadXmlMap: only the two names are parsed, and a missing value is
        // kept as 0. Entries that are not objects are passed over.
        for (const Json& property : *properties) {
            if (!property.is_object()) continue;
            const std::string name = JsonString(property, "name");
            std::optional<std::int64_t>* kept = name == "MapWidth"    ? &map.KeptWidth
                                                : name == "MapHeight" ? &map.KeptHeight
                                                                      : nullptr;
            if (kept == nullptr) continue;
            std::int64_t value = 0;
            if (!JsonNumber(property, "value", "the map property " + name, value, error)) {
                return false;
            }
            *kept = value;
        }
    }
    if (const auto tilesets = json.find("tilesets");
        tilesets != json.end() && tilesets->is_array()) {
        for (const Json& node : *tilesets) {
            SourceTileset tileset;
            std::int64_t firstGid = 0;
            if (!node.is_object() ||
                !JsonNumber(node, "firstgid", "a tileset's firstgid", firstGid, error)) {
                // JsonNumber has written its own reason when it fails, while a node that is no
                // object leaves the text empty. The test tells the two apart, so the caller has to
                // pass in an empty error.
                if (error.empty()) error = "a tileset is not a JSON object";
                return false;
            }
            if (firstGid <= 0 || firstGid > std::numeric_limits<std::uint32_t>::max()) {
                error = firstGid == 0 ? "a tileset has no firstgid"
                                      : "a tileset's firstgid " + std::to_string(firstGid) +
                                            " is out of range";
                return false;
            }
            tileset.FirstGid = static_cast<std::uint32_t>(firstGid);
            tileset.Source = JsonString(node, "source");
            tileset.Name = JsonString(node, "name");
            map.Tilesets.push_back(std::move(tileset));
        }
    }
    // The layers in order, a group's in its place: a stack of the arrays
    // entered and where in each the walk stands.
    std::vector<std::pair<const Json*, std::size_t>> walk;
    if (const auto layers = json.find("layers"); layers != json.end() && layers->is_array()) {
        // The stack holds pointers into the parsed document. They stay good because nothing
        // changes the document during the walk.
        walk.emplace_back(&*layers, 0);
    }
    while (!walk.empty()) {
        // Both names refer to the top entry of the stack. The position is moved on before a group
        // is pushed, because the push may move the entries in memory; neither name may be used
        // after it. When the inner array is done, its parent goes on with the element after the
        // group.
        auto& [array, at] = walk.back();
        if (at == array->size()) {
            walk.pop_back();
            continue;
        }
        const Json& node = (*array)[at++];
        if (!node.is_object()) continue;
        const std::string type = JsonString(node, "type");
        if (type == "group") {
            if (const auto inner = node.find("layers"); inner != node.end() && inner->is_array()) {
                walk.emplace_back(&*inner, 0);
            }
            continue;
        }
        // A layer with an unknown type is still recorded, with Kind left at Other and the file's
        // own word in Type. The XML walk, by contrast, leaves out elements it does not know.
        SourceLayer layer;
        layer.Name = JsonString(node, "name");
        layer.Type = type;
        if (type == "tilelayer") {
            if (!ReadJsonLayer(node, layer, error)) return false;
        } else if (type == "objectgroup") {
            layer.Kind = LayerKind::Objects;
            const auto objects = node.find("objects");
            layer.ObjectCount =
                objects != node.end() && objects->is_array() ? objects->size() : std::size_t{0};
        } else if (type == "imagelayer") {
            layer.Kind = LayerKind::Image;
            layer.Image = JsonString(node, "image");
        }
        map.Layers.push_back(std::move(layer));
    }
    return true;
}

}  // namespace

// Only a leading '{' counts. Empty input, blanks alone or a file starting with '[' are taken for
// XML, and the XML reader then gives the reason for refusing them.
bool LooksLikeJson(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '{';
    }
    return false;
}

// Goes over the text once with a counter and no recursion. Depth 100 passes and the 101st open
// bracket returns true. It does not check that brackets match, which is left to the parser that
// runs afterwards.
bool JsonTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string. Otherwise
                // brackets later in the same string would be counted as nesting.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonDepthMax) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// std::from_chars skips no blanks and takes no plus sign, and it reports a number past 64 bits as
// an error. The test of the end pointer refuses leftovers: "12px" stops after 12 and returns
// false. Since value may already hold that 12, it means something only when this returns true.
bool ParseWholeNumber(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() && end == text.data() + text.size();
}

bool ReadSourceMap(std::span<const std::uint8_t> bytes, SourceMap& map, std::string& error) {
    // Clears the record first, so that one used before brings no old layers or tilesets into this
    // map.
    map = SourceMap{};
    return LooksLikeJson(bytes) ? ReadJsonMap(bytes, map, error) : ReadXmlMap(bytes, map, error);
}

bool ReadTilesetName(std::span<const std::uint8_t> bytes, std::string& name, std::string& error) {
    if (LooksLikeJson(bytes)) {
        Json json;
        if (!LoadJson(bytes, json, error)) return false;
        // A file without a name still succeeds, with an empty name; only unreadable XML or JSON
        // returns false.
        name = json.is_object() ? JsonString(json, "name") : std::string();
        return true;
    }
    pugi::xml_document doc;
    if (!LoadXml(bytes, doc, error)) return false;
    name = doc.child("tileset").attribute("name").value();
    return true;
}

// Both formats read into one 64-bit value, so the range check below serves them both. The count is
// written only on success.
bool ReadTilesetCount(std::span<const std::uint8_t> bytes, std::uint32_t& count,
                      std::string& error) {
    std::int64_t value = 0;
    if (LooksLikeJson(bytes)) {
        Json json;
        if (!LoadJson(bytes, json, error)) return false;
        if (json.is_object() && !JsonNumber(json, "tilecount", "its tilecount", value, error)) {
            return false;
        }
    } else {
        pugi::xml_document doc;
        if (!LoadXml(bytes, doc, error) ||
            !XmlNumber(doc.child("tileset"), "tilecount", "its tilecount", value, error)) {
            return false;
        }
    }
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        error = "its tilecount " + std::to_string(value) + " is out of range";
        return false;
    }
    count = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace tmx
