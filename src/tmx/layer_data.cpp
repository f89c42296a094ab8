// Layer data in each of the forms Tiled writes. The compressed forms go
// through zlib (zlib and gzip streams) and libzstd.
#include "tmx/layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <charconv>

namespace tmx {

namespace {

// Turns the text of a Tiled layer into global tile ids, and ids back into CSV. Decoding splits on
// the encoding: CSV is parsed directly, while base64 becomes bytes, goes through zlib or zstd if
// compressed, and is then put together four bytes an id. Each path ends by comparing what it found
// with the cell count the caller expects, so a short or long layer is an error and never padded or
// cut.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The alphabet in order gives 0 to 63, so 'a' is 26 and '9' is 61. Anything else, '=' and
// whitespace included, gives -1; DecodeBase64 takes those two out beforehand.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string CellsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// Takes the text entry by entry between commas, ignoring whitespace and line ends around each, so
// the row layout does not matter; only the total is checked. On failure `gids` holds the entries
// read so far.
bool ParseCsv(std::string_view text, std::size_t cellCount, std::vector<std::uint32_t>& gids,
              std::string& error) {
    gids.clear();
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    // Text of nothing but whitespace is right only for a layer without cells. Without this case
    // the loop would report one empty entry.
    if (at == text.size()) {
        if (cellCount == 0) return true;
        error = "the CSV layer data is empty, the layer has " + CellsText(cellCount);
        return false;
    }
    while (true) {
        std::size_t end = text.find(',', at);
        if (end == std::string_view::npos) end = text.size();
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && IsSpace(text[first])) ++first;
        while (last > first && IsSpace(text[last - 1])) --last;
        std::uint32_t gid = 0;
        const auto [next, problem] = std::from_chars(text.data() + first, text.data() + last, gid);
        // The number must fill the whole entry: "12x" stops short of the end, "-1" is no unsigned
        // number and 4294967296 is out of range, and all are refused, as is an empty entry.
        if (first == last || problem != std::errc() || next != text.data() + last) {
            error = "the CSV layer data holds '" + std::string(text.substr(first, last - first)) +
                    "' where a tile id belongs (entry " + std::to_string(gids.size() + 1) + ")";
            return false;
        }
        gids.push_back(gid);
        if (end == text.size()) break;
        // After a trailing comma this is the end of the text, so the next round finds an empty
        // entry: "1,2," fails at entry 3.
        at = end + 1;
    }
    if (gids.size() != cellCount) {
        error = "the CSV layer data holds " + CellsText(gids.size()) + ", the layer has " +
                std::to_string(cellCount);
        return false;
    }
    return true;
}

// A zlib stream (windowBits 15) or a gzip stream (15 + 16) into exactly
// `expected` bytes.
bool Inflate(const std::vector<std::uint8_t>& in, int windowBits, std::size_t expected,
             std::vector<std::uint8_t>& out, std::string& error) {
    out.assign(expected + 1, 0);  // one spare byte shows data past the layer's end
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        error = "zlib cannot start inflating";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The whole input and all the room for output are there, so one call with Z_FINISH must reach
    // the end of the stream.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = out.size() - stream.avail_out;
    // Taken before inflateEnd releases the stream it belongs to.
    const std::string message = stream.msg != nullptr ? stream.msg : "";
    inflateEnd(&stream);
    // Must come before the test of `result`: a stream too long for the buffer also stops with
    // Z_BUF_ERROR and would be reported as ending early.
    if (produced > expected) {
        error = "the layer data holds more than the layer's cells";
        return false;
    }
    if (result != Z_STREAM_END) {
        error = result == Z_BUF_ERROR ? "the compressed layer data ends early"
                                      : "the compressed layer data is damaged" +
                                            (message.empty() ? "" : " (" + message + ")");
        return false;
    }
    // Drops the spare byte. A stream that ends properly but holds too little passes here and is
    // caught by the size check in DecodeLayerData.
    out.resize(produced);
    return true;
}

// The spare byte serves as in Inflate, but a result of expected + 1 bytes is left to the caller's
// size check; anything longer does not fit and comes back as a zstd error.
bool Unzstd(const std::vector<std::uint8_t>& in, std::size_t expected,
            std::vector<std::uint8_t>& out, std::string& error) {
    out.assign(expected + 1, 0);
    const std::size_t produced = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(produced)) {
        error = std::string("the zstd layer data is damaged (") + ZSTD_getErrorName(produced) + ")";
        return false;
    }
    out.resize(produced);
    return true;
}

}  // namespace

// Collects six bits a character and gives out a byte whenever eight are there. "AQ==" is 0 and 16:
// after 12 bits the byte 1 goes out and four zero bits remain, which is accepted. "AR==" leaves a
// 1 among them and is refused, as is a single character, which leaves six bits. The '=' signs may
// be left out.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint32_t bits = 0;
    int bitCount = 0;
    int padding = 0;
    for (const char c : text) {
        if (IsSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = Base64Value(c);
        if (value < 0 || padding > 0) return false;
        // Bits already given out move up and fall off the top; only the lowest bitCount bits still
        // count.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
        }
    }
    // What is left over must be the zero bits of a short last group.
    return bitCount < 6 && (bits & ((1u << bitCount) - 1)) == 0 && padding <= 2;
}

// An absent encoding is refused here like an unknown one, since the caller gathers the XML form
// itself. `gids` is to be used only when the result is true.
bool DecodeLayerData(std::string_view encoding, std::string_view compression, std::string_view text,
                     std::size_t cellCount, std::vector<std::uint32_t>& gids, std::string& error) {
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "CSV layer data cannot be compressed ('" + std::string(compression) + "')";
            return false;
        }
        return ParseCsv(text, cellCount, gids, error);
    }
    if (encoding != "base64") {
        error = "the layer data encoding '" + std::string(encoding) +
                "' is not one Tiled writes (csv or base64)";
        return false;
    }
    std::vector<std::uint8_t> packed;
    if (!DecodeBase64(text, packed)) {
        error = "the base64 layer data is damaged";
        return false;
    }
    const std::size_t expected = cellCount * 4;
    std::vector<std::uint8_t> bytes;
    if (compression.empty()) {
        bytes = std::move(packed);
    } else if (compression == "zlib") {
        if (!Inflate(packed, 15, expected, bytes, error)) return false;
    } else if (compression == "gzip") {
        if (!Inflate(packed, 15 + 16, expected, bytes, error)) return false;
    } else if (compression == "zstd") {
        if (!Unzstd(packed, expected, bytes, error)) return false;
    } else {
        error = "the layer data compression '" + std::string(compression) +
                "' is not one Tiled writes (zlib, gzip or zstd)";
        return false;
    }
    // Catches what the unpackers let through: uncompressed data of any wrong length, and streams
    // that are sound but too short. The loop below relies on exactly four bytes a cell.
    if (bytes.size() != expected) {
        error = "the layer data holds " + std::to_string(bytes.size()) + " bytes, the layer's " +
                CellsText(cellCount) + " take " + std::to_string(expected);
        return false;
    }
    gids.resize(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) {
        // Put together byte by byte, so the result does not depend on the machine's byte order.
        // The bytes 05 00 00 80 give 0x80000005: flip flags stay in the id for the caller to deal
        // with.
        gids[i] = std::uint32_t{bytes[i * 4]} | std::uint32_t{bytes[i * 4 + 1]} << 8 |
                  std::uint32_t{bytes[i * 4 + 2]} << 16 | std::uint32_t{bytes[i * 4 + 3]} << 24;
    }
    return true;
}

// Four ids at width 2 give "\n1,2,\n3,4\n": the comma at a row's end comes before the line end,
// and the last id has none.
std::string CsvLayerData(const std::vector<std::uint32_t>& gids, int width) {
    std::string text = "\n";
    for (std::size_t i = 0; i < gids.size(); ++i) {
        text += std::to_string(gids[i]);
        if (i + 1 < gids.size()) text += ',';
        // The test of `width` keeps a width of 0 from being a division by zero; the ids then stand
        // on one line.
        if (width > 0 && (i + 1) % static_cast<std::size_t>(width) == 0) text += '\n';
    }
    if (gids.empty()) text += '\n';
    return text;
}

}  // namespace tmx
