// Pictures of colour-index pixels as PNG files in the EGA palette, through
// libpng's simplified interface (no setjmp error handling to carry across C++).
#include "platform/picture/png_file.h"

#include <png.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/graph/ega_palette.h"

namespace platform {

namespace {

std::string ErrnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The 16 colours as the R, G, B, A bytes of a PNG palette; `clearColor`
// (when one of them) with alpha 0.
std::array<png_byte, 16 * 4> PaletteBytes(int clearColor) {
    std::array<png_byte, 16 * 4> bytes{};
    for (std::size_t i = 0; i < EgaPalette.size(); ++i) {
        bytes[i * 4 + 0] = static_cast<png_byte>(EgaPalette[i] >> 16);
        bytes[i * 4 + 1] = static_cast<png_byte>(EgaPalette[i] >> 8);
        bytes[i * 4 + 2] = static_cast<png_byte>(EgaPalette[i]);
        bytes[i * 4 + 3] = static_cast<int>(i) == clearColor ? 0 : 0xFF;
    }
    return bytes;
}

// Opens a new file beside `path` to write the picture into before it is
// renamed over the target. The name carries the process id and a counter, and
// O_EXCL makes sure it is a file of our own.
int OpenTempBeside(const std::string& path, std::string& tempPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* indices,
              std::string& error, int clearColor) {
    if (width <= 0 || height <= 0) {
        error = "cannot write " + path + ": empty picture";
        return false;
    }
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        if (indices[i] > 15) {
            error = "cannot write " + path + ": colour index " + std::to_string(indices[i]) +
                    " is not an EGA colour";
            return false;
        }
    }

    std::string tempPath;
    int fd = OpenTempBeside(path, tempPath);
    if (fd < 0) {
        error = ErrnoText("cannot create", path);
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        error = ErrnoText("cannot open", path);
        close(fd);
        unlink(tempPath.c_str());
        return false;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // A colour-mapped image of 16 entries is written as a 4-bit palette PNG,
    // with a transparency chunk when a colour is see-through.
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 16;
    const auto palette = PaletteBytes(clearColor);
    bool ok = png_image_write_to_stdio(&image, file, 0, indices, width, palette.data()) != 0;
    if (!ok) error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);

    if (ok && std::fflush(file) != 0) {
        error = ErrnoText("cannot write", path);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        error = ErrnoText("cannot write", path);
        ok = false;
    }
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot rename the picture to", path);
        ok = false;
    }
    if (!ok) unlink(tempPath.c_str());
    return ok;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& indices,
             std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Read as RGBA whatever the file holds, so that palette, grey and true
    // colour files all compare against the same 16 colours.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    const long pixelCount = static_cast<long>(image.width) * image.height;
    std::vector<std::uint8_t> result(static_cast<std::size_t>(pixelCount));
    for (long i = 0; i < pixelCount; ++i) {
        const png_byte* p = &rgba[static_cast<std::size_t>(i) * 4];
        const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        int found = -1;
        for (std::size_t c = 0; c < EgaPalette.size() && found < 0; ++c) {
            if (EgaPalette[c] == rgb) found = static_cast<int>(c);
        }
        if (found < 0 || p[3] != 0xFF) {
            char where[64];
            std::snprintf(where, sizeof where, "pixel (%ld, %ld) is #%06X alpha %u",
                          i % image.width, i / image.width, static_cast<unsigned>(rgb),
                          static_cast<unsigned>(p[3]));
            error = "cannot read " + path + ": " + where + ", not an EGA colour";
            return false;
        }
        result[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(found);
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    indices = std::move(result);
    return true;
}

}  // namespace platform
