// The 4:3 rectangle of the screen in the window, its whole-number prescale,
// and the window's first size.
#include "platform/sdl/window_rect.h"

#include <gtest/gtest.h>

using platform::sdl::FitScreen;
using platform::sdl::StartWindowSize;

// The expected numbers are written out by hand, and the checks at the end of the loop then test
// the general rule on the same results, so a wrong table entry shows up too.
TEST(WindowRect, FitsTheScreenIn4To3AfterAWholeNumberPrescale) {
    struct Case {
        const char* name;
        int width, height;
        int x, y, w, h, scaleX, scaleY;
    };
    // At 1400 x 701 the height limits the fit: 701 * 4 / 3 rounds to 935, and the 465 columns left
    // over give a left bar of 232, the half rounded down. Prescaling 640 x 350 by 2 and 3 gives
    // 1280 x 1050, the first whole steps to cover 935 x 701.
    const Case cases[] = {
        {"exactly 4:3 at 640 x 480", 640, 480, 0, 0, 640, 480, 1, 2},
        {"exactly 4:3 at 1280 x 960", 1280, 960, 0, 0, 1280, 960, 2, 3},
        {"the page's own height: no smooth fit upwards", 467, 350, 0, 0, 467, 350, 1, 1},
        {"one pixel past two whole steps", 1400, 701, 232, 0, 935, 701, 2, 3},
        {"wider: bars at the sides", 1920, 1080, 240, 0, 1440, 1080, 3, 4},
        {"taller: bars above and below", 800, 1000, 0, 200, 800, 600, 2, 2},
        {"odd sizes round to the nearest pixel", 101, 1000, 0, 462, 101, 76, 1, 1},
        {"tiny: smaller than the page, no prescale", 100, 50, 16, 0, 67, 50, 1, 1},
        {"one pixel", 1, 1, 0, 0, 1, 1, 1, 1},
        {"HiDPI: 1280 x 960 points at twice the pixels", 2560, 1920, 0, 0, 2560, 1920, 4, 6},
        {"HiDPI full screen 3840 x 2160", 3840, 2160, 480, 0, 2880, 2160, 5, 7},
        {"minimised: nothing to draw", 0, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = FitScreen(c.width, c.height);
        EXPECT_EQ(fit.X, c.x);
        EXPECT_EQ(fit.Y, c.y);
        EXPECT_EQ(fit.Width, c.w);
        EXPECT_EQ(fit.Height, c.h);
        EXPECT_EQ(fit.ScaleX, c.scaleX);
        EXPECT_EQ(fit.ScaleY, c.scaleY);
        // The rectangle lies inside the drawable, and the prescaled page
        // reaches it by less than one whole step: the smooth fit reduces by
        // less than half (or the page is not enlarged at all).
        EXPECT_LE(fit.X + fit.Width, c.width);
        EXPECT_LE(fit.Y + fit.Height, c.height);
        // An empty rectangle still has scale 1, so the strict checks below would compare 0 < 0 and
        // fail.
        if (fit.Width > 0) {
            EXPECT_GE(640 * fit.ScaleX, fit.Width);
            EXPECT_LT(640 * (fit.ScaleX - 1), fit.Width);
            EXPECT_GE(350 * fit.ScaleY, fit.Height);
            EXPECT_LT(350 * (fit.ScaleY - 1), fit.Height);
        }
    }
}

// Sizes go in steps of 320 x 240, and the side with fewer steps decides. For 1920 x 1040, three
// quarters are 1440 x 780: four steps across but three down, so 960 x 720.
TEST(WindowRect, StartsAtWholeHalvesOf640x480InThreeQuartersOfTheDisplay) {
    struct Case {
        const char* name;
        // The usable area may be smaller than the display, as with a panel; zeros stand for an
        // unknown one and expect the minimum.
        int usableWidth, usableHeight;
        int width, height;
    };
    const Case cases[] = {
        {"1920 x 1080 with a panel", 1920, 1040, 960, 720},
        {"2560 x 1440", 2560, 1400, 1280, 960},
        {"1280 x 1024", 1280, 1024, 960, 720},
        {"ultrawide: the height decides", 3440, 1400, 1280, 960},
        {"narrow and tall", 1080, 1920, 640, 480},
        {"small display: never below 640 x 480", 800, 600, 640, 480},
        {"unknown display", 0, 0, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = StartWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.Width, c.width);
        EXPECT_EQ(size.Height, c.height);
    }
}
