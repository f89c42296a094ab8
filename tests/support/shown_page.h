#pragma once
// What a window shows against the page it should show, for the tests that
// run the real editor in a window.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/sdl/window_rect.h"
#include "support/ega_colours.h"
#include "support/x_window.h"

namespace testing_support {

// The window against the page. The window enlarges the page with a smooth
// fit, so the window pixel at the centre of a page pixel is a blend of that
// pixel and its neighbours: each of its channels must lie within the range of
// that channel over the page pixel's 3 x 3 block (a little tolerance aside).
// Inside a block of one colour that is the colour itself; and a stroke, a
// cursor or a tile that the page does not have shows up wherever it would
// fall. "" when every pixel fits, else how many do not and the first.
inline std::string ShownPageDifferences(const WindowCapture& capture,
                                        const std::vector<std::uint8_t>& page) {
    constexpr int W = platform::ScreenWidth;
    constexpr int H = platform::ScreenHeight;
    constexpr int Tolerance = 8;  // per channel
    if (capture.Width == 0) return "no capture of the window";
    const auto fit = platform::sdl::FitScreen(capture.Width, capture.Height);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 1; y < H - 1; ++y) {
        for (int x = 1; x < W - 1; ++x) {
            const int wx = fit.X + int((x + 0.5) * fit.Width / W);
            const int wy = fit.Y + int((y + 0.5) * fit.Height / H);
            const std::uint32_t shown = capture.At(wx, wy);
            bool fits = true;
            for (int shift : {0, 8, 16}) {
                int low = 255;
                int high = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::uint8_t colour = page[std::size_t(y + dy) * W + (x + dx)];
                        const int c = int((EgaColours[colour] >> shift) & 0xFF);
                        low = std::min(low, c);
                        high = std::max(high, c);
                    }
                }
                const int c = int((shown >> shift) & 0xFF);
                fits = fits && c >= low - Tolerance && c <= high + Tolerance;
            }
            if (!fits && wrong++ == 0) {
                first << "page pixel (" << x << ", " << y << ") of colour "
                      << int(page[std::size_t(y) * W + x]) << " shows #" << std::hex << shown;
            }
        }
    }
    if (wrong == 0) return "";
    return std::to_string(wrong) + " pixels do not fit; the first: " + first.str();
}

}  // namespace testing_support
