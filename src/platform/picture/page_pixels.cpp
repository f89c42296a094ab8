// Colour indices to screen pixels. Only the low 4 bits of an index name a
// colour, as the four planes of the EGA hold them.
//
// Every frame shown passes through here, so on processors that have it the
// conversion uses a byte shuffle (SSSE3 pshufb): sixteen colours fit one
// 16-byte register, so one shuffle looks up one byte of sixteen pixels at
// once. Blue, green and red each have such a table, alpha is a constant, and
// unpacking interleaves the four byte lanes into pixels.
#include "platform/picture/page_pixels.h"

#include <array>
#include <cstddef>

#include "platform/graph/ega_palette.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

#if defined(__x86_64__) || defined(__i386__)

// One byte of each palette colour: shift 0 gives blue, 8 green, 16 red.
constexpr std::array<std::uint8_t, 16> PaletteByte(int shift) {
    std::array<std::uint8_t, 16> lane{};
    for (std::size_t i = 0; i < lane.size(); ++i)
        lane[i] = static_cast<std::uint8_t>(EgaPalette[i] >> shift);
    return lane;
}

constexpr auto BlueLane = PaletteByte(0);
constexpr auto GreenLane = PaletteByte(8);
constexpr auto RedLane = PaletteByte(16);

// Sixteen pixels at a time, the rest (fewer than sixteen) one by one. A pixel
// 0xAARRGGBB lies in memory as the bytes B, G, R, A.
__attribute__((target("ssse3"))) void ConvertByShuffle(const std::uint8_t* indices,
                                                       std::uint32_t* pixels, std::size_t count) {
    const __m128i blue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(BlueLane.data()));
    const __m128i green = _mm_loadu_si128(reinterpret_cast<const __m128i*>(GreenLane.data()));
    const __m128i red = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RedLane.data()));
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i lowBits = _mm_set1_epi8(0x0F);
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i index =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x)), lowBits);
        const __m128i b = _mm_shuffle_epi8(blue, index);
        const __m128i g = _mm_shuffle_epi8(green, index);
        const __m128i r = _mm_shuffle_epi8(red, index);
        const __m128i blueGreenLow = _mm_unpacklo_epi8(b, g);   // pixels 0 to 7
        const __m128i blueGreenHigh = _mm_unpackhi_epi8(b, g);  // pixels 8 to 15
        const __m128i redAlphaLow = _mm_unpacklo_epi8(r, alpha);
        const __m128i redAlphaHigh = _mm_unpackhi_epi8(r, alpha);
        auto* out = reinterpret_cast<__m128i*>(pixels + x);
        _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
    IndicesToPixelsPlain(indices + x, pixels + x, count - x);
}

bool HasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#else

void ConvertByShuffle(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count) {
    IndicesToPixelsPlain(indices, pixels, count);
}
bool HasByteShuffle() { return false; }

#endif

}  // namespace

void IndicesToPixels(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count) {
    if (HasByteShuffle()) {
        ConvertByShuffle(indices, pixels, count);
    } else {
        IndicesToPixelsPlain(indices, pixels, count);
    }
}

void IndicesToPixelsPlain(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) pixels[x] = OpaqueAlpha | EgaPalette[indices[x] & 0x0F];
}

}  // namespace platform
