// The visual page through the palette into the window's pixels, beside a
// memcpy of the 640 x 350 x 4 bytes it writes; and the whole frame of the
// window's first size, the page fitted into 960 x 720 pixels, beside a memcpy
// of the bytes that writes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/limits.h"
#include "platform/picture/page_fit.h"
#include "platform/picture/page_pixels.h"

namespace {

constexpr std::size_t PixelBytes = platform::ScreenWidth * platform::ScreenHeight * 4;

constexpr int FitWidth = 960;
constexpr int FitHeight = 720;
constexpr std::size_t FitBytes = std::size_t{FitWidth} * FitHeight * 4;

std::unique_ptr<platform::Page> PatternPage() {
    auto page = std::make_unique<platform::Page>();
    for (std::size_t i = 0; i < page->Pixels.size(); ++i)
        page->Pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    return page;
}

void PagePixels(benchmark::State& state) {
    const auto page = PatternPage();
    std::vector<std::uint32_t> pixels(platform::ScreenWidth * platform::ScreenHeight);
    for (auto _ : state) {
        platform::PageToPixels(*page, pixels.data(), platform::ScreenWidth);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * PixelBytes);
    state.SetLabel("visual page to the window's pixels");
}

void PagePixels_Limit(benchmark::State& state) { bench::CopyBytes(state, PixelBytes); }

void PageFit(benchmark::State& state) {
    const auto page = PatternPage();
    platform::PageFit fit = platform::MakePageFit(FitWidth, FitHeight, 2, 3);
    std::vector<std::uint32_t> pixels(std::size_t{FitWidth} * FitHeight);
    for (auto _ : state) {
        platform::FitPageToPixels(*page, fit, pixels.data(), FitWidth);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("visual page fitted into a 960 x 720 window");
}

void PageFit_Limit(benchmark::State& state) { bench::CopyBytes(state, FitBytes); }

}  // namespace

BENCHMARK(PagePixels);
BENCHMARK(PagePixels_Limit);
BENCHMARK(PageFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageFit_Limit)->Unit(benchmark::kMicrosecond);
