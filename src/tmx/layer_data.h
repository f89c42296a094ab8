#pragma once
// The cells of a tile layer as Tiled stores them in a <data> element: global
// tile ids as CSV, as <tile gid="..."/> children, or as base64 of 32-bit
// little-endian ids, uncompressed or compressed with zlib, gzip or zstd.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmx {

// The flag bits Tiled sets in a global tile id for a flipped or rotated tile.
constexpr std::uint32_t FlipBits = 0xF0000000u;

// The layer data of a finite map, row by row from the top: `encoding` and
// `compression` as the <data> element gives them ("" when absent), `text` its
// content. For the XML form (no encoding) the caller gathers the gids of the
// <tile> children itself. Exactly `cellCount` ids must be found. On failure
// returns false and, in `error`, what is wrong with the data.
bool DecodeLayerData(std::string_view encoding, std::string_view compression, std::string_view text,
                     std::size_t cellCount, std::vector<std::uint32_t>& gids, std::string& error);

// The ids as Tiled's CSV layer data: a line end, then one line per row, every
// id followed by a comma but the last of the layer, then a line end.
std::string CsvLayerData(const std::vector<std::uint32_t>& gids, int width);

// Base64 text (whitespace anywhere is skipped) into bytes; false on any
// other character or a broken end.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace tmx
