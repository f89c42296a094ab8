// Pictures of colour-index pixels as PNG files in the EGA palette, through
// libpng's simplified interface (no setjmp error handling to carry across C++).
#include "platform/picture/png_file.h"

#include <png.h>

#include <cstdio>
#include <utility>

#include "platform/files/file_service.h"
#include "platform/graph/ega_palette.h"

namespace platform {

namespace {

// The 16 colours as the R, G, B, A bytes of a PNG palette; `clearColor`
// (when one of them) with alpha 0.
std::array<png_byte, 16 * 4> PaletteBytes(int clearColor) {
    // Each colour takes four bytes in the order R, G, B, A, so colour 3 fills bytes 12 to 15.
    std::array<png_byte, 16 * 4> bytes{};
    for (std::size_t i = 0; i < EgaPalette.size(); ++i) {
        // The cast keeps only the low byte after the shift: an entry 0xAA5500 would give AA, 55,
        // 00.
        bytes[i * 4 + 0] = static_cast<png_byte>(EgaPalette[i] >> 16);
        bytes[i * 4 + 1] = static_cast<png_byte>(EgaPalette[i] >> 8);
        bytes[i * 4 + 2] = static_cast<png_byte>(EgaPalette[i]);
        // With NoClearColor (-1) no index matches and all 16 entries stay opaque.
        bytes[i * 4 + 3] = static_cast<int>(i) == clearColor ? 0 : 0xFF;
    }
    return bytes;
}

// `image` (its size and format set) written into `bytes`: the first call
// measures, the second writes into memory of that size. False and libpng's
// reason when either fails; `image` is freed in every case.
bool WriteToMemory(png_image& image, const void* pixels, png_int_32 rowStride, const void* colormap,
                   std::vector<std::uint8_t>& bytes, std::string& error) {
    png_alloc_size_t size = 0;
    // With no memory to write to, libpng only works out the size and stores it in `size`. That
    // call must come first, since `bytes` is sized from it.
    bool ok =
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels, rowStride, colormap) != 0;
    if (ok) {
        bytes.resize(size);
        ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, rowStride,
                                       colormap) != 0;
        // The second call sets `size` to what it really wrote, so this cuts off any tail left over
        // from the measured size.
        bytes.resize(size);
    }
    if (!ok) {
        error = image.message;
        // A failed write may have filled part of `bytes`; emptying it keeps a partial picture from
        // reaching the caller.
        bytes.clear();
    }
    png_image_free(&image);
    return ok;
}

}  // namespace

// The whole picture is checked before libpng sees it, and `bytes` is emptied first, so every
// return of false leaves it empty.
bool EncodePng(int width, int height, const std::uint8_t* indices, std::vector<std::uint8_t>& bytes,
               std::string& error, int clearColor) {
    bytes.clear();
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        // The palette given below has 16 entries, so 15 is the last index with a colour. The first
        // index above it ends the search and is named in the error.
        if (indices[i] > 15) {
            error = "colour index " + std::to_string(indices[i]) + " is not an EGA colour";
            return false;
        }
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
    // The row stride counts components, not pixels; a colour-mapped pixel is a single one-byte
    // index, so the stride equals the width.
    return WriteToMemory(image, indices, width, palette.data(), bytes, error);
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* indices,
              std::string& error, int clearColor) {
    std::vector<std::uint8_t> bytes;
    // The PNG is complete in memory before the path is touched, so a picture that cannot be
    // encoded leaves whatever is at `path` alone.
    if (!EncodePng(width, height, indices, bytes, error, clearColor)) return false;
    // WritePath answers 0 for success; any other number is turned into words by FileErrorText.
    const int number = WritePath(path, bytes, WriteRequest{});
    if (number != 0) {
        error = FileErrorText(number, path);
        return false;
    }
    return true;
}

// The top byte of each pixel is ignored: the three colour bytes are repacked as R, G, B, and the
// file has no alpha.
bool EncodeRgbPng(int width, int height, const std::uint32_t* pixels,
                  std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    // Both factors are widened before multiplying, so the product is not computed in int.
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[i * 3 + 0] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A stride of 0 tells libpng that the rows lie one after the other without gaps, as they do in
    // `rgb`. There is no palette, hence the null colormap.
    return WriteToMemory(image, rgb.data(), 0, nullptr, bytes, error);
}

namespace {

// Reads the whole file in `format` into `pixels`; `image` then gives its size.
bool ReadPngAs(const std::string& path, png_uint_32 format, png_image& image,
               std::vector<png_byte>& pixels, std::string& error) {
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // The format set here is the one libpng converts to, whatever the file holds. It must be set
    // before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = format;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // No background is given, so when `format` has no alpha, libpng blends see-through pixels onto
    // what the buffer already holds. ReadRgbPng passes an empty vector, which the resize fills
    // with zeros, so there they blend onto black.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

bool ReadRgbPng(const std::string& path, int& width, int& height,
                std::vector<std::uint32_t>& pixels, std::string& error) {
    png_image image{};
    std::vector<png_byte> rgb;
    // The caller's size and pixels are set only after a successful read; on failure just `error`
    // changes.
    if (!ReadPngAs(path, PNG_FORMAT_RGB, image, rgb, error)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Each byte is widened to 32 bits before its shift: bytes 12, 34, 56 (hex) become
        // 0xFF123456.
        pixels[i] = 0xFF000000u | (std::uint32_t{rgb[i * 3]} << 16) |
                    (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& indices,
             std::string& error) {
    // Read as RGBA whatever the file holds, so that palette, grey and true
    // colour files all compare against the same 16 colours.
    png_image image{};
    std::vector<png_byte> rgba;
    if (!ReadPngAs(path, PNG_FORMAT_RGBA, image, rgba, error)) return false;
    const long pixelCount = static_cast<long>(image.width) * image.height;
    // Indices are gathered here and moved out at the end, so a failure halfway leaves the caller's
    // `indices`, `width` and `height` as they were.
    std::vector<std::uint8_t> result(static_cast<std::size_t>(pixelCount));
    for (long i = 0; i < pixelCount; ++i) {
        const png_byte* p = &rgba[static_cast<std::size_t>(i) * 4];
        const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        int found = -1;
        for (std::size_t c = 0; c < EgaPalette.size() && found < 0; ++c) {
            if (EgaPalette[c] == rgb) found = static_cast<int>(c);
        }
        // The colour must match exactly and be fully opaque. A picture written with a `clearColor`
        // is therefore refused at its first pixel of that colour.
        if (found < 0 || p[3] != 0xFF) {
            char where[64];
            // The running number is split into column and row: in a picture 640 wide, pixel 650 is
            // reported as (10, 1).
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

// An index past the palette gives 0, fully transparent black, instead of reading beyond its end.
// `i` itself is not checked and must be below Width x Height.
std::uint32_t PixelArgb(const PngPixels& picture, std::size_t i) {
    if (!picture.Indexed) return picture.Argb[i];
    const std::uint8_t index = picture.Indices[i];
    return index < picture.Palette.size() ? picture.Palette[index] : 0;
}

bool DecodePng(std::span<const std::uint8_t> bytes, PngPixels& picture, std::string& error) {
    // Clears what an earlier decode left. After a failure the size is still 0 and the pixel
    // vectors are empty, though Indexed may already be set.
    picture = PngPixels{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = std::string("it is no PNG picture (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    const long pixels = static_cast<long>(image.width) * static_cast<long>(image.height);
    // The size is known from the header alone, so this test comes before any pixel buffer is made.
    // 8192 x 8192 is exactly the limit and passes; 8193 x 8192 is refused.
    if (pixels > PngPixelsMax) {
        error = "it is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, more than this program reads";
        png_image_free(&image);
        return false;
    }
    // A palette file is read as indices into its own palette; libpng keeps
    // the file's indices and entries for it.
    picture.Indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    std::vector<png_byte> data;
    std::vector<png_byte> colormap;
    // This replaces the format found in the file, which is why Indexed is taken from it first. It
    // also decides the size of `data`: one byte a pixel for indices, four for RGBA.
    image.format = picture.Indexed ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
    data.resize(PNG_IMAGE_SIZE(image));
    if (picture.Indexed) colormap.resize(PNG_IMAGE_COLORMAP_SIZE(image));
    if (png_image_finish_read(&image, nullptr, data.data(), 0,
                              picture.Indexed ? colormap.data() : nullptr) == 0) {
        error = std::string("the PNG picture is damaged (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    // Moves alpha from last to top: bytes 10, 20, 30, 80 (hex) become 0x80102030.
    const auto argbAt = [](const png_byte* p) {
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
               (std::uint32_t{p[1]} << 8) | p[2];
    };
    if (picture.Indexed) {
        for (png_uint_32 i = 0; i < image.colormap_entries; ++i)
            picture.Palette.push_back(argbAt(&colormap[i * 4]));
        picture.Indices.assign(data.begin(), data.end());
    } else {
        picture.Argb.resize(data.size() / 4);
        for (std::size_t i = 0; i < picture.Argb.size(); ++i)
            picture.Argb[i] = argbAt(&data[i * 4]);
    }
    return true;
}

// Unlike EncodePng, this takes the caller's own palette, and each entry's top byte is kept as its
// alpha.
bool EncodePalettePng(int width, int height, const std::uint8_t* indices,
                      std::span<const std::uint32_t> palette, std::vector<std::uint8_t>& bytes,
                      std::string& error) {
    bytes.clear();
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    // An index is one byte, so it cannot reach past 256 entries.
    if (palette.empty() || palette.size() > 256) {
        error = "a palette holds 1 to 256 colours";
        return false;
    }
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        if (indices[i] >= palette.size()) {
            error = "colour index " + std::to_string(indices[i]) + " is not in the palette";
            return false;
        }
    }
    std::vector<png_byte> entries(palette.size() * 4);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        entries[i * 4 + 0] = static_cast<png_byte>(palette[i] >> 16);
        entries[i * 4 + 1] = static_cast<png_byte>(palette[i] >> 8);
        entries[i * 4 + 2] = static_cast<png_byte>(palette[i]);
        // Alpha goes last, the reverse of argbAt in DecodePng: 0x80FF0000 is stored as FF, 00, 00,
        // 80.
        entries[i * 4 + 3] = static_cast<png_byte>(palette[i] >> 24);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    // The true length is passed on, since `entries` holds just that many colours.
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    return WriteToMemory(image, indices, width, entries.data(), bytes, error);
}

}  // namespace platform
