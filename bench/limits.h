#pragma once
// The physical limit each figure is set against: copying the bytes it writes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace bench {

// One memcpy of `count` bytes per iteration, between buffers kept apart so
// the copy cannot be folded away.
inline void CopyBytes(benchmark::State& state, std::size_t count) {
    std::vector<unsigned char> from(count, 0x5A);
    std::vector<unsigned char> to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(count));
}

}  // namespace bench
