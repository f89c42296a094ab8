#pragma once
// Pages for the device's tests: a page between two guard bands, so that a
// write past either end of it shows; a busy background; the ink of a drawing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graph/graph.h"

namespace graph_fixture {

constexpr std::uint8_t GuardByte = 0xA5;

struct GuardedPage {
    std::array<std::uint8_t, 4096> Before;
    platform::Page Screen;
    std::array<std::uint8_t, 4096> After;
};

inline std::unique_ptr<GuardedPage> MakeGuardedPage() {
    auto p = std::make_unique<GuardedPage>();
    p->Before.fill(GuardByte);
    p->After.fill(GuardByte);
    return p;
}

inline bool GuardsIntact(const GuardedPage& p) {
    auto intact = [](const auto& band) {
        return std::all_of(band.begin(), band.end(), [](std::uint8_t b) { return b == GuardByte; });
    };
    return intact(p.Before) && intact(p.After);
}

// Colours 0 to 14 in a pattern that differs between neighbours in both
// directions; never 15, the drawing colour of the text tests.
inline std::uint8_t BusyColor(int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 3 + (x / 5) * (y / 3)) % 15);
}

inline void FillBusy(platform::Page& page) {
    for (int y = 0; y < platform::ScreenHeight; ++y) {
        for (int x = 0; x < platform::ScreenWidth; ++x) {
            page.Pixels[static_cast<std::size_t>(y * platform::ScreenWidth + x)] = BusyColor(x, y);
        }
    }
}

inline std::uint8_t& At(platform::Page& page, int x, int y) {
    return page.Pixels[static_cast<std::size_t>(y * platform::ScreenWidth + x)];
}
inline std::uint8_t At(const platform::Page& page, int x, int y) {
    return page.Pixels[static_cast<std::size_t>(y * platform::ScreenWidth + x)];
}

struct Point {
    int X;
    int Y;
    bool operator==(const Point&) const = default;
};

// Every pixel of `page` that is not colour 0.
inline std::vector<Point> Ink(const platform::Page& page) {
    std::vector<Point> ink;
    for (int y = 0; y < platform::ScreenHeight; ++y) {
        for (int x = 0; x < platform::ScreenWidth; ++x) {
            if (At(page, x, y) != 0) ink.push_back({x, y});
        }
    }
    return ink;
}

struct Box {
    int Left, Top, Right, Bottom;  // inclusive; Left > Right when there is no ink
};

inline Box Bounds(const std::vector<Point>& ink) {
    Box b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const Point& p : ink) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X);
        b.Bottom = std::max(b.Bottom, p.Y);
    }
    return b;
}

// A captured image built in the test: header, then width x height indices.
inline std::vector<std::uint8_t> MakeImage(int width, int height, std::uint8_t (*pixel)(int, int)) {
    std::vector<std::uint8_t> image(sizeof(platform::ImageHeader) +
                                    static_cast<std::size_t>(width * height));
    const platform::ImageHeader header{static_cast<std::uint16_t>(width),
                                       static_cast<std::uint16_t>(height)};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, image.begin());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image[sizeof header + static_cast<std::size_t>(y * width + x)] = pixel(x, y);
        }
    }
    return image;
}

}  // namespace graph_fixture
