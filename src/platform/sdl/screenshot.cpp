// Screenshots of the window's screen.
#include "platform/sdl/screenshot.h"

#include <cstdio>
#include <string>

#include "platform/files/file_service.h"
#include "platform/picture/page_fit.h"
#include "platform/picture/png_file.h"
#include "platform/program_name.h"
#include "platform/sdl/window_rect.h"

namespace platform::sdl {

namespace {

constexpr int ScreenshotNumberMax = 99999;

}  // namespace

std::vector<std::uint32_t> ScreenPicture(const Page& page) {
    // SaveScreenshot passes these pixels to the encoder as PictureWidth by PictureHeight, so the
    // fit has to fill that size exactly, with no bars.
    const ScreenFit fit = FitScreen(PictureWidth, PictureHeight);
    PageFit pageFit = MakePageFit(fit.Width, fit.Height, fit.ScaleX, fit.ScaleY);
    std::vector<std::uint32_t> pixels(std::size_t(fit.Width) * std::size_t(fit.Height));
    FitPageToPixels(page, pageFit, pixels.data(), fit.Width);
    return pixels;
}

namespace {

// The line goes to standard error and back to the caller; HandleKeyDown queues it for the program.
std::string Told(std::string line) {
    Tell(line);
    return line;
}

}  // namespace

std::string SaveScreenshot(const Page& page) {
    // The picture is encoded once, before a name is tried, so a failed encoding creates no file.
    const std::vector<std::uint32_t> pixels = ScreenPicture(page);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodeRgbPng(PictureWidth, PictureHeight, pixels.data(), bytes, error)) {
        return Told("cannot save the screen: " + error);
    }
    // The write service takes a name that must be new only while it is still
    // free, in one step, so no file of the user's is ever replaced.
    WriteRequest request;
    request.MustBeNew = true;
    // Each call counts from 1 again, so a deleted number is reused: with 001 and 003 present, the
    // next picture is 002.
    for (int number = 1; number <= ScreenshotNumberMax; ++number) {
        char name[32];
        // Three digits are a minimum: 7 gives 007 and 1000 stays 1000. The longest name, with
        // 99999, takes 18 bytes with its end.
        std::snprintf(name, sizeof name, "MAPEDIT-%03d.PNG", number);
        const int result = WritePath(name, bytes, request);
        // Only a taken name moves on to the next number; another error ends the search and is
        // reported.
        if (result == DosFileExists) continue;
        if (result != 0) {
            return Told(std::string("cannot save the screen as ") + name + ": " +
                        FileErrorText(result, name) + " (error " + std::to_string(result) + ")");
        }
        return Told(std::string("screen saved as ") + name);
    }
    return Told("cannot save the screen: MAPEDIT-001.PNG to MAPEDIT-" +
                std::to_string(ScreenshotNumberMax) + ".PNG all exist");
}

}  // namespace platform::sdl
