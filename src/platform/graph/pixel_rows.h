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
