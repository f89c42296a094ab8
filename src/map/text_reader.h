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
    // Lines end at a lone LF too. Set for data that holds no CR at all (a file
    // whose CR LF pairs lost their CR), so that its lines are not read as one.
    bool LineFeedEndsLine = false;
    std::size_t TokenStart = 0;  // where the last integer token began, for messages
};

// A reader over `data`, with LineFeedEndsLine set when no CR stands before the
// end of the data (its end or its first byte 26). Data with any CR in it keeps
// the DOS rules, in which a lone LF is an ordinary byte.
TextReader ReaderFor(std::span<const std::uint8_t> data);

// True when no byte is left or the next byte is 26.
bool AtEnd(const TextReader& reader);

// Reads one integer token. An empty token gives 0. Returns false when the
// token is not a valid integer (input error 106); `value` is then untouched.
bool ReadInteger(TextReader& reader, std::int32_t& value);

// The last integer token read, its first TokenMax bytes, for messages.
std::string LastToken(const TextReader& reader);

// The line and column (both from 1) of byte `offset`, by the reader's line ends.
void LineAndColumn(const TextReader& reader, std::size_t offset, int& line, int& column);

// Consumes up to and including the first CR, and an LF right after it (with
// LineFeedEndsLine, up to and including the first LF when it comes first).
void SkipLine(TextReader& reader);

// Takes up to `maxLength` bytes, stopping before CR or byte 26 (and before
// LF with LineFeedEndsLine).
std::string ReadString(TextReader& reader, std::size_t maxLength);

}  // namespace map
