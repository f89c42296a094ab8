// The DOS text-file rules of the map file and the tile list: integers are
// blank-separated tokens, lines end at CR (with an optional LF after it), and
// byte 26 ends the data wherever it stands without ever being consumed. Data
// without any CR (LF line ends, as many Linux tools leave a file) has its
// lines end at LF instead.
#include "map/text_reader.h"

#include <algorithm>
#include <cstring>

namespace map {

namespace {

constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t Blank = 32;  // this byte and every one below it separate tokens

std::uint8_t Peek(const TextReader& reader) { return reader.Data[reader.Position]; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The conversion itself; `value` is written only for a valid token. A map
// file has 30000 tokens: returning a flag and the value apart, rather than an
// optional, keeps each call clear of a stall on the optional's two parts.
bool ConvertInto(std::string_view token, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    if (i >= token.size()) return false;

    std::uint32_t magnitude = 0;
    if (token[i] == '$') {
        ++i;
        if (i >= token.size()) return false;
        // Leading zeros are free; at most 8 significant digits fill the 32 bits,
        // which are then read as a signed value ($FFFFFFFF is -1).
        int significant = 0;
        for (; i < token.size(); ++i) {
            const int digit = HexDigitValue(token[i]);
            if (digit < 0) return false;
            if (significant > 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
        }
    } else {
        constexpr std::uint32_t Largest = 2147483647;
        for (; i < token.size(); ++i) {
            const char c = token[i];
            if (c < '0' || c > '9') return false;
            const auto digit = static_cast<std::uint32_t>(c - '0');
            if (magnitude > (Largest - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    // Negation in unsigned arithmetic wraps as the 32-bit machine did: -$FFFFFFFF is 1.
    if (negative) magnitude = 0u - magnitude;
    value = static_cast<std::int32_t>(magnitude);
    return true;
}

}  // namespace

TextReader ReaderFor(std::span<const std::uint8_t> data) {
    TextReader reader{data};
    // memchr, not std::find: a whole map file is looked through for byte 26,
    // and memchr does it several times as fast.
    const void* const found =
        data.empty() ? nullptr : std::memchr(data.data(), EndOfFileByte, data.size());
    const std::size_t length =
        found == nullptr
            ? data.size()
            : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data.data());
    reader.LineFeedEndsLine =
        length == 0 || std::memchr(data.data(), CarriageReturn, length) == nullptr;
    return reader;
}

bool AtEnd(const TextReader& reader) {
    return reader.Position >= reader.Data.size() || Peek(reader) == EndOfFileByte;
}

bool ReadInteger(TextReader& reader, std::int32_t& value) {
    const std::span<const std::uint8_t> data = reader.Data;
    std::size_t at = reader.Position;
    // Byte 26 is itself a blank, so both loops stop at it without a test of their own.
    while (at < data.size() && data[at] <= Blank && data[at] != EndOfFileByte) ++at;
    const std::size_t start = at;
    reader.TokenStart = start;
    while (at < data.size() && data[at] > Blank) ++at;
    reader.Position = at;

    const std::size_t length = std::min(at - start, TokenMax);
    if (length == 0) {
        value = 0;
        return true;
    }
    return ConvertInto(std::string_view(reinterpret_cast<const char*>(data.data() + start), length),
                       value);
}

std::string LastToken(const TextReader& reader) {
    const std::size_t length = std::min(reader.Position - reader.TokenStart, TokenMax);
    return std::string(reinterpret_cast<const char*>(reader.Data.data() + reader.TokenStart),
                       length);
}

void LineAndColumn(const TextReader& reader, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    const std::size_t end = std::min(offset, reader.Data.size());
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t byte = reader.Data[i];
        const bool crLf = byte == CarriageReturn && i + 1 < end && reader.Data[i + 1] == LineFeed;
        if (crLf) continue;  // the line ends at its LF
        if (byte == CarriageReturn ||
            (byte == LineFeed &&
             (reader.LineFeedEndsLine || (i > 0 && reader.Data[i - 1] == CarriageReturn)))) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

void SkipLine(TextReader& reader) {
    while (!AtEnd(reader)) {
        const std::uint8_t byte = Peek(reader);
        ++reader.Position;
        if (byte == CarriageReturn) {
            if (!AtEnd(reader) && Peek(reader) == LineFeed) ++reader.Position;
            return;
        }
        if (byte == LineFeed && reader.LineFeedEndsLine) return;
    }
}

std::string ReadString(TextReader& reader, std::size_t maxLength) {
    std::string text;
    while (text.size() < maxLength && !AtEnd(reader) && Peek(reader) != CarriageReturn &&
           !(reader.LineFeedEndsLine && Peek(reader) == LineFeed)) {
        text.push_back(static_cast<char>(Peek(reader)));
        ++reader.Position;
    }
    return text;
}

}  // namespace map
