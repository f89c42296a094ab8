#pragma once
// The text-line rules shared by the map file, the tile list and the keyboard:
// read integer, read string, skip line, end of file. Byte 26 is the end of the
// data wherever it stands, and is never consumed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace map {

constexpr std::uint8_t EndOfFileByte = 26;
constexpr std::size_t TokenMax = 32;  // bytes of a token that count

struct TextReader {
    std::span<const std::uint8_t> Data;
    std::size_t Position = 0;
};

// True when no byte is left or the next byte is 26.
bool AtEnd(const TextReader& reader);

// Reads one integer token. An empty token gives 0. Returns false when the
// token is not a valid integer (input error 106); `value` is then untouched.
bool ReadInteger(TextReader& reader, std::int32_t& value);

// Consumes up to and including the first CR, and an LF right after it.
void SkipLine(TextReader& reader);

// Takes up to `maxLength` bytes, stopping before CR or byte 26.
std::string ReadString(TextReader& reader, std::size_t maxLength);

}  // namespace map
