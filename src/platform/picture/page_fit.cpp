// The page fitted crisply into the rectangle it is shown in.
#include "platform/picture/page_fit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/picture/page_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Room past the end of a row being fitted across: FillRun writes whole blocks.
constexpr std::size_t RunSlack = 4;

// `count` pixels of `value` (none when count <= 0), four at a time where the
// processor has SSE2: the last block may write up to three pixels past the
// run, which the next run (or the row's slack) takes.
void FillRun(std::uint32_t* to, int count, std::uint32_t value) {
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (int x = 0; x < count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), four);
#else
    for (int x = 0; x < count; ++x) to[x] = value;
#endif
}

// Page row `row` through the palette and fitted across into shown columns
// `from` to `to` (not included) of `out`.
void FitRowAcross(const Page& page, PageFit& fit, int row, int from, int to,
                  std::vector<std::uint32_t>& out) {
    if (from >= to) return;
    // Only the page pixels these shown columns take go through the palette.
    const FitStep& last = fit.Columns[static_cast<std::size_t>(to - 1)];
    const auto first = static_cast<std::size_t>(fit.Columns[static_cast<std::size_t>(from)].From);
    const auto end =
        static_cast<std::size_t>(std::min(last.From + (last.NextWeight != 0 ? 2 : 1), ScreenWidth));
    IndicesToPixels(&page.Pixels[static_cast<std::size_t>(row) * ScreenWidth + first],
                    fit.PageRow.data() + first, end - first);
    // Each page pixel fills the run of shown columns that take it, and then
    // the few columns that mix (about one in five) mix it with the next: no
    // test of the weight in the loop over all columns.
    const std::uint32_t* in = fit.PageRow.data();
    const FitStep* steps = fit.Columns.data();
    const int* starts = fit.ColumnStarts.data();
    std::uint32_t* shown = out.data();
    for (int p = steps[from].From; p <= last.From; ++p) {
        const int begin = std::max(from, starts[p]);
        FillRun(shown + begin, std::min(to, starts[p + 1]) - begin, in[p]);
    }
    const auto mixedEnd = fit.MixedColumns.end();
    for (auto mixed = std::lower_bound(fit.MixedColumns.begin(), mixedEnd, from);
         mixed != mixedEnd && *mixed < to; ++mixed) {
        const FitStep step = steps[*mixed];
        shown[*mixed] =
            MixPixels(in[step.From], in[step.From + 1], static_cast<unsigned>(step.NextWeight));
    }
}

// A part of at least this many pixels is larger than the caches: its copied
// rows are written past them (StreamRow).
constexpr std::size_t StreamedPixels = std::size_t(1) << 20;

// A row copied with stores that go straight to memory (SSE2's streaming
// stores) where the processor has them: a large part's rows are not read
// again soon, and a plain store would first read each line of the picture
// it writes over. The caller ends with StreamsDone.
void StreamRow(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
    std::size_t x = 0;
#if defined(__SSE2__)
    for (; x < count && (reinterpret_cast<std::uintptr_t>(to + x) & 15) != 0; ++x) to[x] = from[x];
    for (; x + 4 <= count; x += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
    }
#endif
    for (; x < count; ++x) to[x] = from[x];
}

// The streaming stores made visible to what reads the picture next.
void StreamsDone() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The shown pixels along one axis that take some page pixel of `from` to
// `to` (not included): a shown pixel takes its step's From, and From + 1
// when it mixes. From never falls along the axis.
void ShownSpan(const std::vector<FitStep>& steps, int from, int to, int& begin, int& end) {
    const auto fromAtLeast = [&steps](int pagePixel) {
        return static_cast<int>(
            std::partition_point(steps.begin(), steps.end(),
                                 [pagePixel](const FitStep& s) { return s.From < pagePixel; }) -
            steps.begin());
    };
    const int count = static_cast<int>(steps.size());
    begin = fromAtLeast(from - 1);
    while (begin < count) {
        const FitStep& s = steps[static_cast<std::size_t>(begin)];
        if (s.From + (s.NextWeight != 0 ? 1 : 0) >= from) break;
        ++begin;
    }
    end = std::max(fromAtLeast(to), begin);
}

}  // namespace

ShownRect ShownPartOf(const PageFit& fit, const PageRect& changed) {
    if (changed.Width <= 0 || changed.Height <= 0) return {};
    int left = 0, right = 0, top = 0, bottom = 0;
    ShownSpan(fit.Columns, changed.X, changed.X + changed.Width, left, right);
    ShownSpan(fit.Rows, changed.Y, changed.Y + changed.Height, top, bottom);
    if (left == right || top == bottom) return {};
    return {left, top, right - left, bottom - top};
}

std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, unsigned weight) {
    // Red and blue, then alpha and green, each pair at once: every channel
    // sits in its own 16 bits, where a sum of weights of 256 cannot carry.
    const unsigned keep = 256 - weight;
    const std::uint32_t redBlue =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return alphaGreen | redBlue;
}

void MixRowsPlain(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
                  std::size_t count, unsigned weight) {
    for (std::size_t x = 0; x < count; ++x) out[x] = MixPixels(upper[x], lower[x], weight);
}

// Byte by byte, each channel widened to 16 bits: a channel's two products
// sum to at most 255 * 256, so nothing carries out of its lane, and the sum's
// high byte is MixPixels's channel, rounded down alike.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t count, unsigned weight) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                           8);
        const __m128i high =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    MixRowsPlain(upper + x, lower + x, out + x, count - x, weight);
}

std::vector<FitStep> FitAxis(int pageSize, int shownSize, int scale) {
    std::vector<FitStep> steps(static_cast<std::size_t>(std::max(shownSize, 0)));
    if (pageSize <= 0 || shownSize <= 0) return steps;
    scale = std::max(scale, 1);
    const long long enlarged = static_cast<long long>(pageSize) * scale;
    for (int i = 0; i < shownSize; ++i) {
        // The centre of shown pixel i on the enlarged axis, in 256ths of an
        // enlarged pixel, less half a pixel: where a smooth reduction samples.
        const long long at = std::clamp((2LL * i + 1) * enlarged * 256 / (2LL * shownSize) - 128,
                                        0LL, (enlarged - 1) * 256);
        const long long pixel = at / 256;
        FitStep& step = steps[static_cast<std::size_t>(i)];
        step.From = static_cast<int>(pixel / scale);
        // The sample mixes with the next enlarged pixel; that matters only
        // where the next one is already the next page pixel.
        const bool edge = pixel + 1 < enlarged && (pixel + 1) / scale != step.From;
        step.NextWeight = edge ? static_cast<int>(at % 256) : 0;
    }
    return steps;
}

PageFit MakePageFit(int width, int height, int scaleX, int scaleY) {
    PageFit fit;
    fit.Width = std::max(width, 0);
    fit.Height = std::max(height, 0);
    fit.Columns = FitAxis(ScreenWidth, fit.Width, scaleX);
    fit.Rows = FitAxis(ScreenHeight, fit.Height, scaleY);
    // The steps' From never falls along the axis.
    fit.ColumnStarts.resize(ScreenWidth + 1);
    for (int p = 0, x = 0; p <= ScreenWidth; ++p) {
        while (x < fit.Width && fit.Columns[static_cast<std::size_t>(x)].From < p) ++x;
        fit.ColumnStarts[static_cast<std::size_t>(p)] = x;
    }
    for (int x = 0; x < fit.Width; ++x)
        if (fit.Columns[static_cast<std::size_t>(x)].NextWeight != 0) fit.MixedColumns.push_back(x);
    fit.PageRow.resize(ScreenWidth);
    fit.Upper.resize(static_cast<std::size_t>(fit.Width) + RunSlack);
    fit.Lower.resize(static_cast<std::size_t>(fit.Width) + RunSlack);
    return fit;
}

void FitPageToPixels(const Page& page, PageFit& fit, std::uint32_t* pixels, int rowPitch) {
    FitPagePart(page, fit, ShownRect{0, 0, fit.Width, fit.Height}, pixels, rowPitch);
}

void FitPagePart(const Page& page, PageFit& fit, const ShownRect& part, std::uint32_t* pixels,
                 int rowPitch) {
    const int left = std::clamp(part.X, 0, fit.Width);
    const int right = std::clamp(part.X + part.Width, left, fit.Width);
    const int top = std::clamp(part.Y, 0, fit.Height);
    const int bottom = std::clamp(part.Y + part.Height, top, fit.Height);
    if (left == right) return;
    // Shown rows go down the page, so each page row is fitted across once:
    // the two rows being mixed are kept, and the lower becomes the upper.
    int upperRow = -1;  // the page rows in fit.Upper and fit.Lower
    int lowerRow = -1;
    const auto across = static_cast<std::size_t>(right - left);
    const bool stream = across * static_cast<std::size_t>(bottom - top) >= StreamedPixels;
    for (int y = top; y < bottom; ++y) {
        const FitStep step = fit.Rows[static_cast<std::size_t>(y)];
        if (upperRow != step.From) {
            if (lowerRow == step.From) {
                std::swap(fit.Upper, fit.Lower);
                std::swap(upperRow, lowerRow);
            } else {
                FitRowAcross(page, fit, step.From, left, right, fit.Upper);
                upperRow = step.From;
            }
        }
        std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y - top) * rowPitch;
        if (step.NextWeight == 0) {
            if (stream) {
                StreamRow(fit.Upper.data() + left, out, across);
            } else {
                std::memcpy(out, fit.Upper.data() + left, across * sizeof(std::uint32_t));
            }
            continue;
        }
        if (lowerRow != step.From + 1) {
            FitRowAcross(page, fit, step.From + 1, left, right, fit.Lower);
            lowerRow = step.From + 1;
        }
        if (stream) {
            // Mixed in the first-level cache, then streamed out as a copy is.
            fit.Mixed.resize(across);
            MixRows(fit.Upper.data() + left, fit.Lower.data() + left, fit.Mixed.data(), across,
                    static_cast<unsigned>(step.NextWeight));
            StreamRow(fit.Mixed.data(), out, across);
        } else {
            MixRows(fit.Upper.data() + left, fit.Lower.data() + left, out, across,
                    static_cast<unsigned>(step.NextWeight));
        }
    }
    if (stream) StreamsDone();
}

}  // namespace platform
