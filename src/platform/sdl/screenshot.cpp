// Screenshots of the window's screen.
#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/picture/page_fit.h"
#include "platform/picture/png_file.h"
#include "platform/sdl/window_rect.h"

namespace platform::sdl {

namespace {

constexpr int ScreenshotNumberMax = 99999;

}  // namespace

std::vector<std::uint32_t> ScreenPicture(const Page& page) {
    const ScreenFit fit = FitScreen(PictureWidth, PictureHeight);
    PageFit pageFit = MakePageFit(fit.Width, fit.Height, fit.ScaleX, fit.ScaleY);
    std::vector<std::uint32_t> pixels(std::size_t(fit.Width) * std::size_t(fit.Height));
    FitPageToPixels(page, pageFit, pixels.data(), fit.Width);
    return pixels;
}

void SaveScreenshot(const Page& page) {
    for (int number = 1; number <= ScreenshotNumberMax; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "MAPEDIT-%03d.PNG", number);
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            std::fprintf(stderr, "mapedit: cannot save the screen as %s: %s\n", name,
                         std::strerror(errno));
            return;
        }
        close(fd);
        std::string error;
        const std::vector<std::uint32_t> pixels = ScreenPicture(page);
        if (!WriteRgbPng(name, PictureWidth, PictureHeight, pixels.data(), error)) {
            unlink(name);
            std::fprintf(stderr, "mapedit: cannot save the screen: %s\n", error.c_str());
            return;
        }
        std::fprintf(stderr, "mapedit: screen saved as %s\n", name);
        return;
    }
    std::fprintf(stderr,
                 "mapedit: cannot save the screen: MAPEDIT-001.PNG to MAPEDIT-%d.PNG all exist\n",
                 ScreenshotNumberMax);
}

}  // namespace platform::sdl
