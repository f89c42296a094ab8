// The Tiled map reader on any bytes, TMX or JSON: it never reads or writes
// outside its buffers nor uses up the stack, and a map it accepts fits the
// 100 x 100 storage and goes out and back in, as TMX and as JSON, to the
// same map file. The bytes are also the map an export goes over: the map it
// writes reads back as the map exported. The first byte also picks a form of
// layer data to decode the rest as. fuzz/tmx_map.dict holds the files' words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "tmx/layer_data.h"
#include "tmx/map_source.h"
#include "tmx/tiled_json.h"
#include "tmx/tmx_map.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_tmx_map: %s\n", what);
    std::abort();
}

// The export's references to its tileset files made embedded tilesets of
// those names, so that the map reads without files.
std::string Embedded(std::string text) {
    const std::pair<const char*, const char*> references[] = {
        {"source=\"t.tsx\"", "name=\"tiles\""},
        {"source=\"n.tsx\"", "name=\"numbers\""},
        {"\"source\": \"t.tsx\"", "\"name\": \"tiles\""},
        {"\"source\": \"n.tsx\"", "\"name\": \"numbers\""},
    };
    for (const auto& [from, to] : references) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, std::string_view(from).size(), to);
        }
    }
    return text;
}

void RoundTrip(const map::MapGrid& grid, const std::string& text) {
    static map::MapGrid back;
    std::string error;
    const std::vector<std::uint8_t> again(text.begin(), text.end());
    if (!tmx::ParseTmxMap(again, "", back, error)) Fail("refused its own export");
    if (map::FormatMapFile(back) != map::FormatMapFile(grid))
        Fail("the round trip changed the map");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    if (size > 0) {
        static constexpr std::string_view forms[][2] = {{"csv", ""},
                                                        {"base64", ""},
                                                        {"base64", "zlib"},
                                                        {"base64", "gzip"},
                                                        {"base64", "zstd"}};
        const auto& form = forms[data[0] % 5];
        const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
        std::vector<std::uint32_t> gids;
        std::string error;
        const std::size_t cells = data[0] / 5;
        if (tmx::DecodeLayerData(form[0], form[1], text, cells, gids, error) &&
            gids.size() != cells) {
            Fail("decoded layer data of the wrong length");
        }
    }

    static map::MapGrid grid;
    std::vector<std::string> notes;
    std::string error;
    const bool read = tmx::ParseTmxMap(bytes, "", grid, notes, error);
    if (!read && error.empty()) Fail("a refusal without a reason");
    if (read) {
        if (grid.MapWidth > map::MaxMapSize || grid.MapHeight > map::MaxMapSize) {
            Fail("accepted a map larger than its storage");
        }
        for (const std::string& note : notes) {
            if (note.empty()) Fail("an empty note");
        }
        // The map out as TMX and as JSON, with embedded tilesets, and in again.
        RoundTrip(grid, Embedded(tmx::FormatTmxMap(grid, "t.tsx", "n.tsx")));
        RoundTrip(grid, Embedded(tmx::FormatTmjMap(grid, "t.tsx", "n.tsx")));
    }

    // The bytes as a map an export goes over: what it writes brings the map
    // in as it was exported, whatever else the file holds.
    static const map::MapGrid exported = [] {
        map::MapGrid small;
        small.MapWidth = 3;
        small.MapHeight = 2;
        for (int i = 0; i < 6; ++i)
            map::SetCell(small.RoomLayer, i % 3 + 1, i / 3 + 1, i * 51 - 128);
        map::SetCell(small.TileLayer, 2, 2, 127);
        return small;
    }();
    const tmx::ExportNames names{"t.tsx", "n.tsx", "t.png", "n.png", {}};
    std::string updated;
    const bool json = tmx::LooksLikeJson(bytes);
    if (json ? tmx::UpdateTmjMap(bytes, "", exported, names, updated, error)
             : tmx::UpdateTmxMap(bytes, "", exported, names, updated, error)) {
        const std::string text = Embedded(updated);
        static map::MapGrid back;
        const std::vector<std::uint8_t> again(text.begin(), text.end());
        // Two layers of one name in the file stay a reason to refuse it.
        if (tmx::ParseTmxMap(again, "", back, notes, error) &&
            map::FormatMapFile(back) != map::FormatMapFile(exported)) {
            Fail("an export over a map did not bring the map in");
        }
    } else if (error.empty()) {
        Fail("an export refused without a reason");
    }
    return 0;
}
