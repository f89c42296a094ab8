// The TMX reader on any bytes: it never reads or writes outside its buffers,
// and a map it accepts fits the 100 x 100 storage and goes out and back in
// to the same map file. The first byte also picks a form of layer data to
// decode the rest as.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "tmx/layer_data.h"
#include "tmx/tmx_map.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_tmx_map: %s\n", what);
    std::abort();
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
    std::string error;
    if (!tmx::ParseTmxMap(bytes, "", grid, error)) {
        if (error.empty()) Fail("a refusal without a reason");
        return 0;
    }
    if (grid.MapWidth > map::MaxMapSize || grid.MapHeight > map::MaxMapSize) {
        Fail("accepted a map larger than its storage");
    }
    // The map out as TMX with embedded tilesets, and in again.
    std::string text = tmx::FormatTmxMap(grid, "t.tsx", "n.tsx");
    const auto embed = [&text](const std::string& reference, const char* name) {
        const std::size_t at = text.find(reference);
        if (at == std::string::npos) Fail("the export names no tileset");
        text.replace(at, reference.size(), std::string("name=\"") + name + "\"");
    };
    embed("source=\"t.tsx\"", "tiles");
    embed("source=\"n.tsx\"", "numbers");
    static map::MapGrid back;
    const std::vector<std::uint8_t> again(text.begin(), text.end());
    if (!tmx::ParseTmxMap(again, "", back, error)) Fail("refused its own export");
    if (map::FormatMapFile(back) != map::FormatMapFile(grid))
        Fail("the round trip changed the map");
    return 0;
}
