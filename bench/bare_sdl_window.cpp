// The yardstick for mapedit's window: a bare SDL2 program that opens the same
// window (same title, size and flags) with SDL's software renderer (under
// Wayland, the renderer SDL chooses), shows a
// 640 x 350 picture in the 4:3 rectangle mapedit shows it in (one 640 x 350
// streaming texture, uploaded and scaled by SDL), and draws a new frame for
// every key pressed and whenever the window is exposed or resized, until it
// is closed. Whatever mapedit needs beyond this, at start (scripts/startup-bench)
// or for a key (scripts/screen-bench), is its own.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/window_rect.h"

namespace {

constexpr int PageWidth = 640;
constexpr int PageHeight = 350;

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const platform::sdl::WindowSize size = platform::sdl::StartWindowSize(usable.w, usable.h);
    SDL_Window* window =
        SDL_CreateWindow("mapedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                         size.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // SDL's Wayland driver has no window framebuffer for the software
    // renderer to draw into: there SDL chooses the renderer (OpenGL).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    if (wayland) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, wayland ? 0 : SDL_RENDERER_SOFTWARE)
                          : nullptr;
    SDL_Texture* texture =
        renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, PageWidth, PageHeight)
                            : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }

    // A frame: a page in the EGA's light grey (one pixel changed each time, so
    // that every frame uploads a new picture), fitted as mapedit fits it.
    std::vector<std::uint32_t> page(PageWidth * PageHeight, 0xFFAAAAAAu);
    const auto drawFrame = [&] {
        ++page[0];
        SDL_UpdateTexture(texture, nullptr, page.data(), PageWidth * 4);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        const platform::sdl::ScreenFit fit = platform::sdl::FitScreen(width, height);
        const SDL_Rect target{fit.X, fit.Y, fit.Width, fit.Height};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
    };
    drawFrame();

    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT) break;
        const bool shown =
            event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
        if (event.type == SDL_KEYDOWN || shown) drawFrame();
    }
    SDL_Quit();
    return 0;
}
