#pragma once
// The limit of a key's frame: the frame of a bare SDL2 program of the
// window's size, a 640 x 350 texture uploaded and scaled by SDL's software
// renderer into a surface of the window's size and format; and the surface
// and the drawing the timed frames of the editor use.
#include <SDL.h>
#include <benchmark/benchmark.h>

namespace bench {

void BareFrame(benchmark::State& state, int width, int height);

// A surface as the X11 window's: 32-bit pixels 0x00RRGGBB. Ends the run
// when SDL cannot make it.
SDL_Surface* WindowLikeSurface(int width, int height);

// The page's changes (or the whole page) fitted into the surface, as the
// window does at its next key wait.
void DrawPage(SDL_Surface& surface, bool whole);

}  // namespace bench
