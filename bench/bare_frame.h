#pragma once
// The limit of a key's frame: the frame of a bare SDL2 program of the
// window's size, a 640 x 350 texture uploaded and scaled by SDL's software
// renderer into a surface of the window's size and format.
#include <benchmark/benchmark.h>

namespace bench {

void BareFrame(benchmark::State& state, int width, int height);

}  // namespace bench
