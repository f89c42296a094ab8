// Colour indices to screen pixels. Only the low 4 bits of an index name a
// colour, as the four planes of the EGA hold them.
#include "platform/page_pixels.h"

#include "platform/ega_palette.h"

namespace platform {

void PageToPixels(const Page& page, std::uint32_t* pixels, int rowPitch) {
    for (int y = 0; y < ScreenHeight; ++y) {
        const std::uint8_t* source = &page.Pixels[static_cast<std::size_t>(y) * ScreenWidth];
        std::uint32_t* target = pixels + static_cast<std::ptrdiff_t>(y) * rowPitch;
        for (int x = 0; x < ScreenWidth; ++x) {
            target[x] = 0xFF000000u | EgaPalette[source[x] & 0x0F];
        }
    }
}

}  // namespace platform
