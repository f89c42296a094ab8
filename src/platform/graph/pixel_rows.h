#pragma once
// The device's inner loops, each in a tuned form that the drawing uses and
// beside it a plain form that says what it computes; the tests hold the two
// to the same result. Pixels are colour indices, one byte each; an image's
// pixels are kept as their low 4 bits on the way, so that a page holds only
// colours 0 to 15 whatever buffer it is given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

// --- Image rows onto a page -----------------------------------------------------
// Tuned: blocks of 16 pixels of fixed length, which the compiler turns into
// single vector instructions; a row's last block is laid to end at the row's
// end, so it may overlap the block before (which it writes again with the
// same pixels). Rows shorter than a block go pixel by pixel.

constexpr std::size_t RowBlock = 16;

inline void CopyBlockMasked(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint8_t block[RowBlock];
    std::memcpy(block, src, RowBlock);
    for (std::uint8_t& p : block) p &= 0x0F;
    std::memcpy(dst, block, RowBlock);
}

// dst[i] = src[i] & 0x0F for i below count.
inline void CopyRowMasked(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    if (count < RowBlock) {
        for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] & 0x0F;
        return;
    }
    for (std::size_t i = 0; i + RowBlock <= count; i += RowBlock) CopyBlockMasked(dst + i, src + i);
    if (count % RowBlock != 0) CopyBlockMasked(dst + count - RowBlock, src + count - RowBlock);
}

inline void CopyRowMaskedPlain(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] & 0x0F;
}

// One block of `under` combined with the image's pixels into `out`.
inline void XorBlockMasked(std::uint8_t* out, const std::uint8_t* under, const std::uint8_t* src) {
    std::uint8_t block[RowBlock];
    std::uint8_t below[RowBlock];
    std::memcpy(block, src, RowBlock);
    std::memcpy(below, under, RowBlock);
    for (std::size_t i = 0; i < RowBlock; ++i) block[i] = below[i] ^ (block[i] & 0x0F);
    std::memcpy(out, block, RowBlock);
}

// dst[i] ^= src[i] & 0x0F for i below count. An exclusive or must not meet a
// pixel twice, so the overlapping last block is combined from the row as it
// was before any block is written, and is written last.
inline void XorRowMasked(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    if (count < RowBlock) {
        for (std::size_t i = 0; i < count; ++i) dst[i] ^= src[i] & 0x0F;
        return;
    }
    const std::size_t lastAt = count - RowBlock;
    std::uint8_t last[RowBlock];
    XorBlockMasked(last, dst + lastAt, src + lastAt);
    for (std::size_t i = 0; i < lastAt; i += RowBlock) XorBlockMasked(dst + i, dst + i, src + i);
    std::memcpy(dst + lastAt, last, RowBlock);
}

inline void XorRowMaskedPlain(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[i] ^= src[i] & 0x0F;
}

// --- A page row across a row of cells of 16 to 32 pixels ------------------------
// The map view's cells are drawn a row of cells at a time, each page row
// across all fourteen cells, so that the stores run along the page. Tuned: a
// cell's row is two blocks, one at its start and one laid to end at its end;
// with AVX2, one block of 32 for every cell but the last, which reaches past
// the cell's row into the next cell (written after it, from the left) and
// reads past the image's row into its next row, so it is used only on rows
// that are not an image's last.

constexpr std::size_t CellRowMost = 2 * RowBlock;

// dst[i] = src[i] & 0x0F for i below count (16 to 32).
inline void CopyCellRow(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    CopyBlockMasked(dst, src);
    CopyBlockMasked(dst + count - RowBlock, src + count - RowBlock);
}

// For each cell c below columns: the `width` pixels from src[c] + from,
// masked, at dst + c * width.
inline void CopyCellsAcrossPlain(std::uint8_t* dst, const std::uint8_t* const* src,
                                 std::size_t from, int columns, std::size_t width) {
    for (int c = 0; c < columns; ++c, dst += width) CopyRowMaskedPlain(dst, src[c] + from, width);
}

inline void CopyCellsAcross(std::uint8_t* dst, const std::uint8_t* const* src, std::size_t from,
                            int columns, std::size_t width) {
    for (int c = 0; c < columns; ++c, dst += width) CopyCellRow(dst, src[c] + from, width);
}

#if defined(__x86_64__) || defined(__i386__)
// The same when CellRowMost bytes can be read from every src[c] + from.
__attribute__((target("avx2"))) inline void CopyCellsAcrossWide(std::uint8_t* dst,
                                                                const std::uint8_t* const* src,
                                                                std::size_t from, int columns,
                                                                std::size_t width) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    for (int c = 0; c + 1 < columns; ++c, dst += width) {
        const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[c] + from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_and_si256(row, low));
    }
    if (columns > 0) CopyCellRow(dst, src[columns - 1] + from, width);
}

inline bool HasWideBlocks() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
inline void CopyCellsAcrossWide(std::uint8_t* dst, const std::uint8_t* const* src, std::size_t from,
                                int columns, std::size_t width) {
    CopyCellsAcross(dst, src, from, columns, width);
}
inline bool HasWideBlocks() { return false; }
#endif

// --- The same across a row that labels cross -------------------------------------
// Each cell's row as above, and then the pixels its label's ink marks (a
// byte 0xFF in ink[c] + inkFrom, one per pixel from the cell's left, 0
// elsewhere) take the colour `color`: the label drawn with the cell. Tuned:
// the ink laid over each block as it is copied, without a branch.

inline void CopyInkedCellsAcrossPlain(std::uint8_t* dst, const std::uint8_t* const* src,
                                      std::size_t from, const std::uint8_t* const* ink,
                                      std::size_t inkFrom, int columns, std::size_t width,
                                      std::uint8_t color) {
    for (int c = 0; c < columns; ++c, dst += width) {
        for (std::size_t i = 0; i < width; ++i)
            dst[i] = ink[c][inkFrom + i] != 0 ? color : src[c][from + i] & 0x0F;
    }
}

inline void CopyInkedBlock(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* ink,
                           std::uint8_t color) {
    std::uint8_t block[RowBlock];
    std::uint8_t mask[RowBlock];
    std::memcpy(block, src, RowBlock);
    std::memcpy(mask, ink, RowBlock);
    for (std::size_t i = 0; i < RowBlock; ++i)
        block[i] = static_cast<std::uint8_t>((block[i] & 0x0F & ~mask[i]) | (color & mask[i]));
    std::memcpy(dst, block, RowBlock);
}

// One cell's row of `count` pixels (16 to 32) with its ink.
inline void CopyInkedCellRow(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* ink,
                             std::size_t count, std::uint8_t color) {
    CopyInkedBlock(dst, src, ink, color);
    CopyInkedBlock(dst + count - RowBlock, src + count - RowBlock, ink + count - RowBlock, color);
}

inline void CopyInkedCellsAcross(std::uint8_t* dst, const std::uint8_t* const* src,
                                 std::size_t from, const std::uint8_t* const* ink,
                                 std::size_t inkFrom, int columns, std::size_t width,
                                 std::uint8_t color) {
    for (int c = 0; c < columns; ++c, dst += width)
        CopyInkedCellRow(dst, src[c] + from, ink[c] + inkFrom, width, color);
}

#if defined(__x86_64__) || defined(__i386__)
// The same when CellRowMost bytes can be read from every src[c] + from and
// ink[c] + inkFrom.
__attribute__((target("avx2"))) inline void CopyInkedCellsAcrossWide(
    std::uint8_t* dst, const std::uint8_t* const* src, std::size_t from,
    const std::uint8_t* const* ink, std::size_t inkFrom, int columns, std::size_t width,
    std::uint8_t color) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i colour = _mm256_set1_epi8(static_cast<char>(color));
    for (int c = 0; c + 1 < columns; ++c, dst += width) {
        const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[c] + from));
        const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ink[c] + inkFrom));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                            _mm256_blendv_epi8(_mm256_and_si256(row, low), colour, mask));
    }
    if (columns > 0)
        CopyInkedCellRow(dst, src[columns - 1] + from, ink[columns - 1] + inkFrom, width, color);
}
#else
inline void CopyInkedCellsAcrossWide(std::uint8_t* dst, const std::uint8_t* const* src,
                                     std::size_t from, const std::uint8_t* const* ink,
                                     std::size_t inkFrom, int columns, std::size_t width,
                                     std::uint8_t color) {
    CopyInkedCellsAcross(dst, src, from, ink, inkFrom, columns, width, color);
}
#endif

// --- A row of a character of the small font at size 3 ------------------------------
// Four pixels, bit x of `bits` set where the stroke passes: those take the
// ink, the others keep the page's colour. Tuned: the four combined at once
// through a mask of bytes 0xFF and 0, without a branch on each bit (labels
// are drawn on every cell of the view, and such a branch mispredicts often).

constexpr int InkRowWidth = 4;

constexpr std::array<std::array<std::uint8_t, InkRowWidth>, 16> InkMasks = [] {
    std::array<std::array<std::uint8_t, InkRowWidth>, 16> masks{};
    for (unsigned bits = 0; bits < 16; ++bits) {
        for (int x = 0; x < InkRowWidth; ++x) {
            masks[bits][static_cast<std::size_t>(x)] = ((bits >> x) & 1u) != 0 ? 0xFF : 0x00;
        }
    }
    return masks;
}();

inline void InkRow(std::uint8_t* line, unsigned bits, std::uint8_t color) {
    const std::uint32_t ink = 0x01010101u * color;
    std::uint32_t mask;
    std::memcpy(&mask, InkMasks[bits & 0x0F].data(), sizeof mask);
    std::uint32_t pixels;
    std::memcpy(&pixels, line, sizeof pixels);
    pixels = (pixels & ~mask) | (ink & mask);
    std::memcpy(line, &pixels, sizeof pixels);
}

inline void InkRowPlain(std::uint8_t* line, unsigned bits, std::uint8_t color) {
    for (int x = 0; x < InkRowWidth; ++x) {
        if (((bits >> x) & 1u) != 0) line[x] = color;
    }
}

}  // namespace platform
