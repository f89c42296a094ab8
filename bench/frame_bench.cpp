// What a key costs the window: the key handled, the view refreshed, and the
// changed part of the page fitted into a surface of the window's size and
// format, as the window does at its next key wait (the cells a cursor key
// changes; the whole page after a flip). Beside it the frame of a bare SDL
// program of the same size: a 640 x 350 texture uploaded and scaled by SDL's
// software renderer into the surface. Neither counts the X server's copy to
// the screen (scripts/screen-bench measures that, through a real window).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bare_frame.h"
#include "bench/session.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "platform/headless/headless_keys.h"
#include "platform/sdl/present.h"
#include "platform/sdl/window_rect.h"

namespace {

// The timed frames: from the page shown whole, the cursor one cell right and
// back, each key handled, the view refreshed and the changes drawn. True when
// a "6" is the next key.
bool TimeRightAndBack(benchmark::State& state, SDL_Surface& surface) {
    bench::DrawPage(surface, true);
    bool right = true;
    for (auto _ : state) {
        platform::headless::QueueKeys(right ? "6" : "4");
        editor::HandleKey();
        editor::RefreshView();
        bench::DrawPage(surface, false);
        right = !right;
    }
    return right;
}

// The cursor goes one cell right and back, inside the shown page.
void KeyFrame(benchmark::State& state, int width, int height) {
    bench::StartEditorSession();
    SDL_Surface* surface = bench::WindowLikeSurface(width, height);
    TimeRightAndBack(state, *surface);
    SDL_FreeSurface(surface);
}

// A page key: the cursor at the view's last column goes one right onto the
// next page of the map and back, each a new view drawn on the hidden page and
// shown, and the part of the page that differs (the view) fitted again.
void FlipFrame(benchmark::State& state, int width, int height) {
    bench::StartEditorSession();
    SDL_Surface* surface = bench::WindowLikeSurface(width, height);
    for (int column = 1; column < editor::ViewColumns; ++column) {
        platform::headless::QueueKeys("6");
        editor::HandleKey();
        editor::RefreshView();
    }
    const bool right = TimeRightAndBack(state, *surface);
    // The keys went between pages 1 and 2: "6" next means page 1 now.
    if (editor::State.ViewPageX != (right ? 1 : 2)) std::exit(1);
    SDL_FreeSurface(surface);
}

struct Size {
    const char* Name;   // in the benchmark's name
    const char* Shown;  // in its label
    int Width;
    int Height;
};

void RegisterFrames(const Size& size) {
    const int w = size.Width;
    const int h = size.Height;
    const std::string at = size.Shown;
    benchmark::RegisterBenchmark((std::string("KeyFrame") + size.Name).c_str(),
                                 [w, h, at](benchmark::State& s) {
                                     KeyFrame(s, w, h);
                                     s.SetLabel("cursor key to the window's pixels at " + at);
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("FlipFrame") + size.Name).c_str(),
                                 [w, h, at](benchmark::State& s) {
                                     FlipFrame(s, w, h);
                                     s.SetLabel("page flip to the window's pixels at " + at);
                                 })
        ->Unit(benchmark::kMicrosecond);
    for (const char* figure : {"KeyFrame", "FlipFrame"}) {
        benchmark::RegisterBenchmark((std::string(figure) + size.Name + "_Limit").c_str(),
                                     [w, h](benchmark::State& s) { bench::BareFrame(s, w, h); })
            ->Unit(benchmark::kMicrosecond);
    }
}

const int Registered = [] {
    RegisterFrames({"960", "960 x 720", 960, 720});
    RegisterFrames({"3840", "3840 x 2160", 3840, 2160});
    return 0;
}();

}  // namespace

namespace bench {

SDL_Surface* WindowLikeSurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) {
        std::fprintf(stderr, "bench: %s\n", SDL_GetError());
        std::exit(1);
    }
    return surface;
}

void DrawPage(SDL_Surface& surface, bool whole) {
    platform::sdl::SurfaceUpdate update;
    if (!platform::sdl::DrawChanges(surface, whole, update)) std::exit(1);
    benchmark::DoNotOptimize(update);
    benchmark::ClobberMemory();
}

// The bare program's frame: upload, clear, scaled copy into the 4:3 rectangle.
void BareFrame(benchmark::State& state, int width, int height) {
    SDL_Surface* surface = bench::WindowLikeSurface(width, height);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STREAMING, 640, 350)
                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "bench: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::vector<std::uint32_t> page(640 * 350);
    const platform::sdl::ScreenFit fit = platform::sdl::FitScreen(width, height);
    const SDL_Rect target{fit.X, fit.Y, fit.Width, fit.Height};
    std::uint32_t grey = 0xFFAAAAAAu;
    for (auto _ : state) {
        page[0] = grey++;
        SDL_UpdateTexture(texture, nullptr, page.data(), 640 * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace bench
