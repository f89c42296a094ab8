// The window's frames, drawn into surfaces as the window's own: the page
// fitted into the 4:3 rectangle with black bars, in the surface's pixel
// format whatever it is; after a change only the changed part is drawn again
// and reported, and the surface ends as a whole frame of the changed page.
#include "platform/sdl/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/picture/page_fit.h"
#include "platform/sdl/window_rect.h"

namespace {

using namespace platform;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface MakeSurface(int width, int height, Uint32 format) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
}

// A surface's pixels as 0xAARRGGBB, whatever its format (its unused bits
// left out).
std::vector<std::uint32_t> Pixels(const SDL_Surface& s, const void* bytes) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(s.w) * s.h);
    SDL_ConvertPixels(s.w, s.h, s.format->format, bytes, s.pitch, SDL_PIXELFORMAT_ARGB8888,
                      argb.data(), s.w * 4);
    return argb;
}
std::vector<std::uint32_t> Pixels(const SDL_Surface& s) { return Pixels(s, s.pixels); }

// The device opened afresh, page 0 in stripes of all colours.
void OpenPatternedDevice() {
    InitGraph(EGA, EGAHi, " ");
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            Graph.Pages[0].Pixels[static_cast<std::size_t>(y) * ScreenWidth + x] =
                static_cast<std::uint8_t>((x / 3 + 7 * (y / 2)) % 16);
}

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenPatternedDevice();
        ASSERT_TRUE(Graph.Initialized);
    }
    void TearDown() override {
        if (Graph.Initialized) CloseGraph();
        sdl::ForgetPresentation();
    }
};

// The frame the window shows, built here from the fit: the page fitted and
// converted to the surface's format inside the 4:3 rectangle, black around.
std::vector<std::uint32_t> ExpectedFrame(const SDL_Surface& like) {
    const sdl::ScreenFit shown = sdl::FitScreen(like.w, like.h);
    PageFit fit = MakePageFit(shown.Width, shown.Height, shown.ScaleX, shown.ScaleY);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(like.w) * like.h, 0xFF000000u);
    FitPageToPixels(Graph.Pages[static_cast<std::size_t>(Graph.VisualPage)], fit,
                    argb.data() + static_cast<std::size_t>(shown.Y) * like.w + shown.X, like.w);
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(like.pitch) * like.h);
    SDL_ConvertPixels(like.w, like.h, SDL_PIXELFORMAT_ARGB8888, argb.data(), like.w * 4,
                      like.format->format, converted.data(), like.pitch);
    return Pixels(like, converted.data());
}

TEST_F(PresentTest, AChangeIsDrawnAgainAloneAndTheFrameEndsWhole) {
    struct Case {
        const char* name;
        Uint32 format;
        int width, height;
    };
    const Case cases[] = {
        {"the X11 window's own format, bars at the sides", SDL_PIXELFORMAT_RGB888, 1003, 600},
        {"blue first, bars above and below", SDL_PIXELFORMAT_BGR888, 640, 700},
        {"16-bit pixels", SDL_PIXELFORMAT_RGB565, 960, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPatternedDevice();
        Surface surface = MakeSurface(c.width, c.height, c.format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        std::memset(surface->pixels, 0x5A, static_cast<std::size_t>(surface->pitch) * surface->h);
        sdl::SurfaceUpdate update;
        SetVisualPage(0);
        SetActivePage(0);
        ASSERT_TRUE(sdl::DrawChanges(*surface, true, update));
        EXPECT_TRUE(update.Whole);
        EXPECT_EQ(Pixels(*surface), ExpectedFrame(*surface)) << "the whole frame";

        ASSERT_TRUE(sdl::DrawChanges(*surface, false, update));
        EXPECT_FALSE(update.Whole);
        EXPECT_EQ(update.Count, 0) << "nothing drawn since";

        SetFillStyle(SolidFill, 14);
        Bar(30, 25, 59, 49);
        Bar(600, 300, 639, 349);
        const std::vector<std::uint32_t> before = Pixels(*surface);
        ASSERT_TRUE(sdl::DrawChanges(*surface, false, update));
        EXPECT_FALSE(update.Whole);
        ASSERT_EQ(update.Count, 2);
        const std::vector<std::uint32_t> after = Pixels(*surface);
        EXPECT_EQ(after, ExpectedFrame(*surface)) << "the frame after the change";
        // Every pixel that changed lies in a rectangle reported.
        int outside = 0;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                const auto at = static_cast<std::size_t>(y) * surface->w + x;
                if (before[at] == after[at]) continue;
                bool inside = false;
                for (int i = 0; i < update.Count; ++i) {
                    const SDL_Rect& r = update.Rects[i];
                    inside = inside || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                }
                outside += inside ? 0 : 1;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels changed outside the rectangles reported";
        int area = 0;
        for (int i = 0; i < update.Count; ++i) area += update.Rects[i].w * update.Rects[i].h;
        EXPECT_LT(area, surface->w * surface->h / 10) << "no more than the changed parts";
    }
}

}  // namespace
