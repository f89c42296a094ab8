// The visual page presented straight into the window's surface. The surface
// is the window's own framebuffer (X11 shared memory), so no picture of the
// shown size is held beside it, and SDL_UpdateWindowSurfaceRects sends only
// the rectangles given: a cursor key costs two cells, at any window size.
#include "platform/sdl/present.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/picture/page_fit.h"
#include "platform/sdl/window_rect.h"

namespace platform::sdl {

namespace {

struct Presentation {
    int SurfaceWidth = 0;  // the surface the fit was made for
    int SurfaceHeight = 0;
    ScreenFit Shown;  // the page's rectangle in it
    PageFit Fit;
    std::vector<std::uint32_t> Band;  // BandRows shown rows, for a surface not in 0xRRGGBB
};

Presentation Now;

// Shown rows fitted at once for a surface of another format: the page rows
// that a band's shown rows mix are fitted across once for the band, not once
// for each shown row, and the band is held in memory, never the whole picture.
constexpr int BandRows = 16;

// The page's pixels are 0xFFRRGGBB: written as they are into a surface of
// 32-bit pixels with red, green and blue in those bytes (the usual X11 one).
bool TakesPagePixels(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u &&
           format.Gmask == 0x0000FF00u && format.Bmask == 0x000000FFu;
}

// The shown pixels of `part` fitted into the surface. Into a surface of
// another format, band by band through BandRows rows of page pixels.
void FitIntoSurface(SDL_Surface& surface, const Page& page, const ShownRect& part) {
    auto& p = Now;
    auto* base = static_cast<std::uint8_t*>(surface.pixels) +
                 static_cast<std::ptrdiff_t>(p.Shown.Y + part.Y) * surface.pitch +
                 static_cast<std::ptrdiff_t>(p.Shown.X + part.X) * surface.format->BytesPerPixel;
    if (TakesPagePixels(*surface.format)) {
        FitPagePart(page, p.Fit, part, reinterpret_cast<std::uint32_t*>(base),
                    surface.pitch / static_cast<int>(sizeof(std::uint32_t)));
        return;
    }
    p.Band.resize(static_cast<std::size_t>(part.Width) * BandRows);
    for (int y = 0; y < part.Height; y += BandRows) {
        const ShownRect band{part.X, part.Y + y, part.Width, std::min(BandRows, part.Height - y)};
        FitPagePart(page, p.Fit, band, p.Band.data(), part.Width);
        SDL_ConvertPixels(part.Width, band.Height, SDL_PIXELFORMAT_ARGB8888, p.Band.data(),
                          part.Width * static_cast<int>(sizeof(std::uint32_t)),
                          surface.format->format,
                          base + static_cast<std::ptrdiff_t>(y) * surface.pitch, surface.pitch);
    }
}

// The bars around the page's rectangle, black.
void ClearBars(SDL_Surface& surface) {
    const ScreenFit& f = Now.Shown;
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, surface.w, f.Y},                                      // above
        {0, f.Y + f.Height, surface.w, surface.h - f.Y - f.Height},  // below
        {0, f.Y, f.X, f.Height},                                     // left
        {f.X + f.Width, f.Y, surface.w - f.X - f.Width, f.Height},   // right
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
    }
}

}  // namespace

bool DrawChanges(SDL_Surface& surface, bool whole, SurfaceUpdate& update) {
    auto& p = Now;
    auto& g = Graph;
    update = SurfaceUpdate{};
    const ShownChanges changes = TakeShownChanges();
    if (surface.w != p.SurfaceWidth || surface.h != p.SurfaceHeight) {
        p.SurfaceWidth = surface.w;
        p.SurfaceHeight = surface.h;
        p.Shown = FitScreen(surface.w, surface.h);
        p.Fit = MakePageFit(p.Shown.Width, p.Shown.Height, p.Shown.ScaleX, p.Shown.ScaleY);
        whole = true;
    }
    whole = whole || changes.Whole;
    if (!whole && changes.Count == 0) return true;

    const Page& page = g.Pages[static_cast<std::size_t>(g.VisualPage)];
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
    if (whole) {
        update.Whole = true;
        ClearBars(surface);
        if (p.Shown.Width > 0) FitIntoSurface(surface, page, {0, 0, p.Shown.Width, p.Shown.Height});
    } else {
        for (int i = 0; i < changes.Count; ++i) {
            const ShownRect part = ShownPartOf(p.Fit, changes.Rects[static_cast<std::size_t>(i)]);
            if (part.Width == 0) continue;
            FitIntoSurface(surface, page, part);
            update.Rects[update.Count++] = {p.Shown.X + part.X, p.Shown.Y + part.Y, part.Width,
                                            part.Height};
        }
    }
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    return true;
}

bool PresentPage(SDL_Window* window, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return false;
    SurfaceUpdate update;
    if (!DrawChanges(*surface, whole, update)) return false;
    if (update.Whole) return SDL_UpdateWindowSurface(window) == 0;
    return update.Count == 0 ||
           SDL_UpdateWindowSurfaceRects(window, update.Rects, update.Count) == 0;
}

void ForgetPresentation() { Now = Presentation{}; }

}  // namespace platform::sdl
