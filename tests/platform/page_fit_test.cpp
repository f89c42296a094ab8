// The page fitted crisply into the rectangle it is shown in: which page
// pixels each shown pixel takes, how two are mixed, and the shown picture.
#include "platform/picture/page_fit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graph/ega_palette.h"
#include "platform/picture/page_pixels.h"

using platform::FitAxis;
using platform::FitStep;
using platform::Page;
using platform::ScreenHeight;
using platform::ScreenWidth;

namespace {

std::uint32_t Colour(int index) { return 0xFF000000u | platform::EgaPalette[index]; }

std::unique_ptr<Page> PatternPage() {
    auto page = std::make_unique<Page>();
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            page->Pixels[y * ScreenWidth + x] =
                static_cast<std::uint8_t>((x / 3 + 5 * (y / 2)) % 16);
    return page;
}

}  // namespace

TEST(PageFit, StepsOfSmallAxes) {
    struct Case {
        const char* name;
        int page, shown, scale;
        std::vector<std::pair<int, int>> steps;  // From, NextWeight
    };
    const Case cases[] = {
        {"the page's own size: each pixel alone", 3, 3, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"a whole enlargement: each pixel twice", 2, 4, 2, {{0, 0}, {0, 0}, {1, 0}, {1, 0}}},
        // Enlarged to 4, reduced to 3: the middle pixel straddles the edge.
        {"reduced from twice the size", 2, 3, 2, {{0, 0}, {0, 128}, {1, 0}}},
        // Enlarged to 9, reduced to 7: samples at 0.14, 1.43, 2.71, 4, 5.29, 6.57, 7.86.
        {"reduced from three times",
         3,
         7,
         3,
         {{0, 0}, {0, 0}, {0, 182}, {1, 0}, {1, 73}, {2, 0}, {2, 0}}},
        {"smaller than the page: every other pixel", 4, 2, 1, {{0, 128}, {2, 128}}},
        {"nothing shown", 640, 0, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FitStep> steps = FitAxis(c.page, c.shown, c.scale);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].From, c.steps[i].first) << "shown pixel " << i;
            EXPECT_EQ(steps[i].NextWeight, c.steps[i].second) << "shown pixel " << i;
        }
    }
}

// On the sizes the window takes, every page pixel is the larger part of at
// least one shown pixel (none is lost between its neighbours), pixels are
// mixed only with their right or lower neighbour, never past the page's edge,
// and fewer than half of the shown pixels are mixed.
TEST(PageFit, WindowSizesShowEveryPagePixel) {
    struct Case {
        int page, shown, scale;
    };
    const Case cases[] = {{640, 960, 2}, {350, 720, 3}, {640, 1440, 3}, {350, 1080, 4},
                          {640, 935, 2}, {350, 701, 3}, {640, 2880, 5}, {350, 2160, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " shown as " << c.shown);
        const std::vector<FitStep> steps = FitAxis(c.page, c.shown, c.scale);
        std::vector<bool> shown(static_cast<std::size_t>(c.page), false);
        int mixed = 0;
        int last = 0;
        for (const FitStep& step : steps) {
            ASSERT_GE(step.From, last);
            ASSERT_LE(step.From, last + 1);
            ASSERT_GE(step.NextWeight, 0);
            ASSERT_LT(step.NextWeight, 256);
            if (step.NextWeight > 0) {
                ASSERT_LT(step.From + 1, c.page);
                ++mixed;
            }
            shown[static_cast<std::size_t>(step.NextWeight < 128 ? step.From : step.From + 1)] =
                true;
            last = step.From;
        }
        EXPECT_EQ(steps.front().From, 0);
        EXPECT_EQ(steps.back().From, c.page - 1);
        for (int p = 0; p < c.page; ++p)
            EXPECT_TRUE(shown[static_cast<std::size_t>(p)]) << "page pixel " << p;
        EXPECT_LT(mixed * 2, c.shown);
    }
}

TEST(PageFit, MixesEachChannelByTheWeight) {
    struct Case {
        std::uint32_t a, b;
        unsigned weight;
        std::uint32_t mixed;
    };
    const Case cases[] = {
        {0xFF123456u, 0xFFABCDEFu, 0, 0xFF123456u},   {0xFF123456u, 0xFFABCDEFu, 256, 0xFFABCDEFu},
        {0xFF000000u, 0xFFFFFFFFu, 128, 0xFF7F7F7Fu}, {0xFFFF0000u, 0xFF0000FFu, 64, 0xFFBF003Fu},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 77, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MixPixels(c.a, c.b, c.weight), c.mixed)
            << std::hex << c.a << " and " << c.b << " by " << std::dec << c.weight;
    }
}

TEST(PageFit, WholeEnlargementsAreBlocksOfThePagePixels) {
    const auto page = PatternPage();
    for (const auto& [scaleX, scaleY] : {std::pair{1, 1}, std::pair{2, 3}}) {
        SCOPED_TRACE(testing::Message() << scaleX << " x " << scaleY);
        const int width = ScreenWidth * scaleX;
        const int height = ScreenHeight * scaleY;
        platform::PageFit fit = platform::MakePageFit(width, height, scaleX, scaleY);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        platform::FitPageToPixels(*page, fit, pixels.data(), width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(pixels[static_cast<std::size_t>(y) * width + x],
                          Colour(page->Pixels[(y / scaleY) * ScreenWidth + x / scaleX]))
                    << "at " << x << ", " << y;
    }
}

// The window's first size, a 4K screen's (a part larger than the caches,
// written by streaming stores), a size that mixes at uneven places and one
// with a column that takes 1/256 of the next page pixel, and one smaller than
// the page (page pixels that no shown column takes): each
// shown pixel is the mix of the page pixels its steps name, the pixels past
// the width are left alone (rows that start off a 16-byte boundary), and a
// second frame of another page draws that page (nothing is kept from the
// first).
TEST(PageFit, FitsEachShownPixelFromTheSteps) {
    struct Size {
        int width, height, scaleX, scaleY;
    };
    const Size sizes[] = {{960, 720, 2, 3},
                          {2880, 2160, 5, 7},
                          {1003, 752, 2, 3},
                          {648, 486, 2, 2},
                          {427, 320, 1, 1}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const int width = size.width;
        const int height = size.height;
        const int pitch = width + 5;
        const std::uint32_t untouched = 0x12345678u;
        platform::PageFit fit = platform::MakePageFit(width, height, size.scaleX, size.scaleY);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * height, untouched);
        auto page = std::make_unique<Page>();
        platform::FitPageToPixels(*page, fit, pixels.data() + 1, pitch);
        page = PatternPage();
        platform::FitPageToPixels(*page, fit, pixels.data() + 1, pitch);

        const auto at = [&page](int x, int y) { return Colour(page->Pixels[y * ScreenWidth + x]); };
        for (int y = 0; y < height; ++y) {
            const FitStep row = fit.Rows[static_cast<std::size_t>(y)];
            const std::uint32_t* shown = pixels.data() + static_cast<std::size_t>(y) * pitch + 1;
            for (int x = 0; x < width; ++x) {
                const FitStep column = fit.Columns[static_cast<std::size_t>(x)];
                const int nextX = column.NextWeight > 0 ? column.From + 1 : column.From;
                const int nextY = row.NextWeight > 0 ? row.From + 1 : row.From;
                const auto mix = [&](int py) {
                    return platform::MixPixels(at(column.From, py), at(nextX, py),
                                               static_cast<unsigned>(column.NextWeight));
                };
                const std::uint32_t want = platform::MixPixels(
                    mix(row.From), mix(nextY), static_cast<unsigned>(row.NextWeight));
                ASSERT_EQ(shown[x], want) << "at " << x << ", " << y;
            }
            for (int x = width; x < pitch - 1; ++x) ASSERT_EQ(shown[x], untouched);
            ASSERT_EQ(shown[-1], untouched);
        }
    }
}

// A change on the page, fitted again only where ShownPartOf says, leaves the
// picture exactly as a whole fit of the changed page: at window sizes that
// enlarge, reduce and mix, for changes at every edge and corner.
TEST(PageFit, APartFittedAgainGivesWhatAWholeFitGives) {
    struct Size {
        int width, height, scaleX, scaleY;
    };
    const Size sizes[] = {
        {960, 720, 2, 3}, {1003, 752, 2, 3}, {427, 320, 1, 1}, {2880, 2160, 5, 7}};
    const platform::PageRect changes[] = {{30, 25, 60, 25},
                                          {0, 0, 1, 1},
                                          {ScreenWidth - 1, ScreenHeight - 1, 1, 1},
                                          {0, 0, ScreenWidth, ScreenHeight},
                                          {419, 0, 2, 350},
                                          {7, 301, 3, 4}};
    for (const Size& size : sizes) {
        platform::PageFit fit =
            platform::MakePageFit(size.width, size.height, size.scaleX, size.scaleY);
        const int pitch = size.width + 3;
        for (const platform::PageRect& change : changes) {
            SCOPED_TRACE(testing::Message()
                         << size.width << " x " << size.height << ", change at " << change.X << ", "
                         << change.Y << " of " << change.Width << " x " << change.Height);
            auto page = PatternPage();
            std::vector<std::uint32_t> shown(static_cast<std::size_t>(pitch) * size.height);
            platform::FitPageToPixels(*page, fit, shown.data(), pitch);
            for (int y = change.Y; y < change.Y + change.Height; ++y)
                for (int x = change.X; x < change.X + change.Width; ++x)
                    page->Pixels[y * ScreenWidth + x] =
                        static_cast<std::uint8_t>((page->Pixels[y * ScreenWidth + x] + 9) % 16);
            const platform::ShownRect part = platform::ShownPartOf(fit, change);
            ASSERT_GT(part.Width, 0);
            platform::FitPagePart(*page, fit, part,
                                  shown.data() + static_cast<std::size_t>(part.Y) * pitch + part.X,
                                  pitch);
            std::vector<std::uint32_t> whole(shown.size());
            platform::FitPageToPixels(*page, fit, whole.data(), pitch);
            int differ = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    differ += shown[static_cast<std::size_t>(y) * pitch + x] !=
                              whole[static_cast<std::size_t>(y) * pitch + x];
            EXPECT_EQ(differ, 0) << "shown pixels left out of the part " << part.X << ", " << part.Y
                                 << " of " << part.Width << " x " << part.Height;
        }
    }
    platform::PageFit fit = platform::MakePageFit(960, 720, 2, 3);
    const platform::ShownRect none = platform::ShownPartOf(fit, {5, 5, 0, 3});
    EXPECT_EQ(none.Width * none.Height, 0) << "an empty change reaches no shown pixel";
}
