#pragma once
// The map as a Tiled JSON map (.tmj), written new or over an existing one.
// The same map as FormatTmxMap's: three tile layers, two tilesets by their
// TSX files, a negative size kept in a map property.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "map/map_grid.h"
#include "tmx/tmx_map.h"

namespace tmx {

// Whether an output's name asks for a JSON map: it ends in ".tmj" or ".json".
bool WantsJson(std::string_view path);

std::string FormatTmjMap(const map::MapGrid& grid, std::string_view tilesTsx,
                         std::string_view numbersTsx);

// As UpdateTmxMap, for a Tiled JSON map.
bool UpdateTmjMap(std::span<const std::uint8_t> existing, std::string_view folder,
                  const map::MapGrid& grid, const ExportNames& names, std::string& text,
                  std::string& error);

}  // namespace tmx
