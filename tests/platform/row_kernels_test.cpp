// The tuned inner loops against the plain loops that say what they compute:
// the same bytes everywhere (the pixels past either end of a row included) for
// every length from 0 to 64, every alignment of source and destination within
// a 16-byte block, and every byte value, colours and high bits alike.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graph/pixel_rows.h"
#include "platform/picture/page_fit.h"
#include "platform/picture/page_pixels.h"

namespace {

constexpr std::size_t MaxLength = 64;
constexpr std::size_t Alignments = 16;
constexpr std::size_t Room = MaxLength + 2 * Alignments;  // a row, with guards either side

// Byte `i` of a buffer in run `run`: over the runs every position takes
// every value from 0 to 255.
std::uint8_t Filler(std::size_t run, std::size_t i) {
    return static_cast<std::uint8_t>(i * 37 + run * 11 + (run >> 8));
}

using RowKernel = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t);

// Both forms of a row kernel on the same source and destination, which must
// come out the same everywhere.
void ExpectSameRows(RowKernel tuned, RowKernel plain) {
    std::size_t run = 0;
    for (std::size_t length = 0; length <= MaxLength; ++length) {
        for (std::size_t dstAt = 0; dstAt < Alignments; ++dstAt) {
            for (std::size_t srcAt = 0; srcAt < Alignments; ++srcAt, ++run) {
                alignas(64) std::array<std::uint8_t, Room> src{};
                alignas(64) std::array<std::uint8_t, Room> fast{};
                for (std::size_t i = 0; i < Room; ++i) {
                    src[i] = Filler(run, i);
                    fast[i] = Filler(run + 7, i * 3);
                }
                std::array<std::uint8_t, Room> slow = fast;
                tuned(fast.data() + dstAt, src.data() + srcAt, length);
                plain(slow.data() + dstAt, src.data() + srcAt, length);
                ASSERT_EQ(fast, slow) << "length " << length << ", destination at " << dstAt
                                      << ", source at " << srcAt;
            }
        }
    }
}

TEST(RowKernels, BlockCopyIsThePlainMaskedCopy) {
    ExpectSameRows(platform::CopyRowMasked, platform::CopyRowMaskedPlain);
}

TEST(RowKernels, BlockExclusiveOrIsThePlainOne) {
    ExpectSameRows(platform::XorRowMasked, platform::XorRowMaskedPlain);
}

// A page row across cells of every width the grid takes (16 to 32), from one
// to fourteen cells, each image exactly its two rows long, so that a read past
// the last row shows under the address sanitizer: the two-block rows on both
// rows, the 32-byte rows on the first (the only rows they are given).
TEST(RowKernels, RowsAcrossCellsAreThePlainCopies) {
    constexpr int Columns = 14;
    for (std::size_t width = platform::RowBlock; width <= platform::CellRowMost; ++width) {
        std::vector<std::vector<std::uint8_t>> images;
        std::vector<const std::uint8_t*> src;
        for (int c = 0; c < Columns; ++c) {
            images.emplace_back(2 * width);
            for (std::size_t i = 0; i < 2 * width; ++i)
                images.back()[i] = Filler(width * Columns + static_cast<std::size_t>(c), i);
        }
        for (const auto& image : images) src.push_back(image.data());
        for (int columns = 1; columns <= Columns; ++columns) {
            for (std::size_t row = 0; row < 2; ++row) {
                std::vector<std::uint8_t> slow(Columns * platform::CellRowMost + 64, 0xC3);
                platform::CopyCellsAcrossPlain(slow.data() + 7, src.data(), row * width, columns,
                                               width);
                std::vector<std::uint8_t> fast(slow.size(), 0xC3);
                platform::CopyCellsAcross(fast.data() + 7, src.data(), row * width, columns, width);
                ASSERT_EQ(fast, slow) << "width " << width << ", " << columns << " cells";
                if (row != 0) continue;
                std::vector<std::uint8_t> wide(slow.size(), 0xC3);
                platform::CopyCellsAcrossWide(wide.data() + 7, src.data(), 0, columns, width);
                ASSERT_EQ(wide, slow) << "32-byte rows, width " << width << ", " << columns;
            }
        }
    }
}

// The same across cells whose rows a label crosses: each cell's ink mask
// exactly one row long (a label's row of LabelInkWidth bytes), its bytes 0
// or 0xFF in a pattern different in every cell, under every colour.
TEST(RowKernels, InkedRowsAcrossCellsAreThePlainCopies) {
    constexpr int Columns = 14;
    constexpr std::size_t MaskRow = platform::CellRowMost;
    for (std::size_t width = platform::RowBlock; width <= platform::CellRowMost; ++width) {
        std::vector<std::vector<std::uint8_t>> images;
        std::vector<std::vector<std::uint8_t>> masks;
        std::vector<const std::uint8_t*> src;
        std::vector<const std::uint8_t*> ink;
        for (int c = 0; c < Columns; ++c) {
            images.emplace_back(2 * width);
            for (std::size_t i = 0; i < 2 * width; ++i)
                images.back()[i] = Filler(width * Columns + static_cast<std::size_t>(c), i);
            masks.emplace_back(MaskRow);
            for (std::size_t i = 0; i < MaskRow; ++i)
                masks.back()[i] = ((i * 5 + static_cast<std::size_t>(c) * 3) % 7) < 3 ? 0xFF : 0;
        }
        for (const auto& image : images) src.push_back(image.data());
        for (const auto& mask : masks) ink.push_back(mask.data());
        for (int columns = 1; columns <= Columns; ++columns) {
            for (int colour = 0; colour < 16; ++colour) {
                const auto color = static_cast<std::uint8_t>(colour);
                std::vector<std::uint8_t> slow(Columns * platform::CellRowMost + 64, 0xC3);
                platform::CopyInkedCellsAcrossPlain(slow.data() + 7, src.data(), width, ink.data(),
                                                    0, columns, width, color);
                std::vector<std::uint8_t> fast(slow.size(), 0xC3);
                platform::CopyInkedCellsAcross(fast.data() + 7, src.data(), width, ink.data(), 0,
                                               columns, width, color);
                ASSERT_EQ(fast, slow) << "width " << width << ", " << columns << " cells";
                std::vector<std::uint8_t> wide(slow.size(), 0xC3);
                platform::CopyInkedCellsAcrossWide(wide.data() + 7, src.data(), 0, ink.data(), 0,
                                                   columns, width, color);
                std::vector<std::uint8_t> firstRow(slow.size(), 0xC3);
                platform::CopyInkedCellsAcrossPlain(firstRow.data() + 7, src.data(), 0, ink.data(),
                                                    0, columns, width, color);
                ASSERT_EQ(wide, firstRow) << "32-byte rows, width " << width << ", " << columns;
            }
        }
    }
}

TEST(RowKernels, InkMasksAreThePlainStrokes) {
    for (unsigned bits = 0; bits < 16; ++bits) {
        for (int colour = 0; colour < 16; ++colour) {
            for (std::size_t at = 0; at < Alignments; ++at) {
                std::array<std::uint8_t, 32> fast{};
                for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = Filler(bits + at, i);
                std::array<std::uint8_t, 32> slow = fast;
                platform::InkRow(fast.data() + at, bits, static_cast<std::uint8_t>(colour));
                platform::InkRowPlain(slow.data() + at, bits, static_cast<std::uint8_t>(colour));
                ASSERT_EQ(fast, slow) << "bits " << bits << ", colour " << colour << ", at " << at;
            }
        }
    }
}

TEST(RowKernels, PaletteShuffleIsThePlainLookup) {
    std::size_t run = 0;
    for (std::size_t length = 0; length <= MaxLength; ++length) {
        for (std::size_t inAt = 0; inAt < Alignments; ++inAt) {
            for (std::size_t outAt = 0; outAt < Alignments; ++outAt, ++run) {
                alignas(64) std::array<std::uint8_t, Room> indices{};
                for (std::size_t i = 0; i < Room; ++i) indices[i] = Filler(run, i);
                alignas(64) std::array<std::uint32_t, Room> fast;
                fast.fill(0x12345678u);
                std::array<std::uint32_t, Room> slow = fast;
                platform::IndicesToPixels(indices.data() + inAt, fast.data() + outAt, length);
                platform::IndicesToPixelsPlain(indices.data() + inAt, slow.data() + outAt, length);
                ASSERT_EQ(fast, slow)
                    << "length " << length << ", indices at " << inAt << ", pixels at " << outAt;
            }
        }
    }
}

// Every weight from 0 to 256, any pixels (alpha not always opaque), and the
// output written over the upper row as well as apart from both.
TEST(RowKernels, RowMixIsThePlainMixOfEachPair) {
    std::size_t run = 0;
    for (std::size_t length = 0; length <= MaxLength; ++length) {
        for (std::size_t at = 0; at < 4; ++at) {
            for (unsigned weight = 0; weight <= 256; weight += (length < 8 ? 1 : 15), ++run) {
                std::array<std::uint32_t, Room> upper{};
                std::array<std::uint32_t, Room> lower{};
                for (std::size_t i = 0; i < Room; ++i) {
                    upper[i] = std::uint32_t(Filler(run, i)) << 24 | Filler(run, i + 1) << 16 |
                               Filler(run + 3, i) << 8 | Filler(run + 5, i * 7);
                    lower[i] = std::uint32_t(Filler(run + 1, i * 5)) << 24 |
                               Filler(run + 2, i) << 16 | Filler(run + 9, i * 3) << 8 |
                               Filler(run + 4, i);
                }
                std::array<std::uint32_t, Room> fast;
                fast.fill(0x12345678u);
                std::array<std::uint32_t, Room> slow = fast;
                platform::MixRows(upper.data() + at, lower.data() + at, fast.data() + at, length,
                                  weight);
                platform::MixRowsPlain(upper.data() + at, lower.data() + at, slow.data() + at,
                                       length, weight);
                ASSERT_EQ(fast, slow)
                    << "length " << length << ", at " << at << ", weight " << weight;
                std::array<std::uint32_t, Room> inPlace = upper;
                platform::MixRows(inPlace.data() + at, lower.data() + at, inPlace.data() + at,
                                  length, weight);
                for (std::size_t i = 0; i < Room; ++i) {
                    const bool inRow = i >= at && i < at + length;
                    ASSERT_EQ(inPlace[i], inRow ? slow[i] : upper[i])
                        << "in place: length " << length << ", weight " << weight << ", pixel "
                        << i;
                }
            }
        }
    }
}

}  // namespace
