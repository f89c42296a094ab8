// The tile list and tile file loader on any input, in a folder of its own on
// the headless display. The input is the tile list "GRAPHIC.GAM", then, after
// each separator "--8<--", the bytes of the next tile file it names (in the
// order the list first names them; a file the input gives no bytes for is
// empty). Every slot must then hold exactly its file's picture, with the
// missing bytes of a short file as colour 26, and no other slot an image.
//
// A list line that names no file the harness can make (a folder, a path, a
// name of blanks) would end the run with the loader's "file not found" report,
// which is the program's answer to it and no fault: such inputs are skipped.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/text_reader.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Separator = "--8<--";
constexpr std::size_t TileNameLength = 15;
constexpr std::uint8_t MissingByte = 26;

std::vector<std::string_view> SplitInput(std::string_view input) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = input.find(Separator);
        parts.push_back(input.substr(0, at));
        if (at == std::string_view::npos) return parts;
        input.remove_prefix(at + Separator.size());
    }
}

void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "tile fuzz: cannot write %s\n", name.c_str());
        std::abort();
    }
}

[[noreturn]] void Fail(const char* what, int slot) {
    std::fprintf(stderr, "tile fuzz: %s (slot %d)\n", what, slot);
    std::abort();
}

// What the loaded image of a tile file must be: its size from the first two
// bytes, then each pixel's colour index, 26 past the end of the file.
void CheckImage(const std::uint8_t* image, std::string_view file, int slot) {
    const auto byteAt = [&file](std::size_t i) -> std::uint8_t {
        return i < file.size() ? static_cast<std::uint8_t>(file[i]) : MissingByte;
    };
    const int width = byteAt(0);
    const int height = byteAt(1);
    platform::ImageHeader header{};
    std::memcpy(&header, image, sizeof header);
    if (width == 0 || height == 0) {
        if (header.Width != 0 && header.Height != 0) Fail("an empty picture got pixels", slot);
        return;
    }
    if (header.Width != width || header.Height != height)
        Fail("the image has the wrong size", slot);
    const std::uint8_t* pixels = image + sizeof header;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        if (pixels[i] != (byteAt(2 + i) & 0x0F)) Fail("a pixel differs from its file", slot);
    }
}

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mapedit-tile-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          fs::remove_all(WorkFolder(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

// The loader works in the current folder; libFuzzer's own files are named
// relative to the folder it started in, so each input enters and leaves.
struct InWorkFolder {
    fs::path Previous = fs::current_path();
    InWorkFolder() {
        fs::current_path(WorkFolder());
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
    }
    ~InWorkFolder() { fs::current_path(Previous); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::InitGraph(platform::EGA, platform::EGAHi, " ");
    platform::SetActivePage(0);
    platform::SetVisualPage(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts =
        SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const InWorkFolder inFolder;
    WriteFile("GRAPHIC.GAM", parts[0]);

    // The names the loader will read, one per slot, as the loader reads them;
    // each file made the first time its name comes up.
    const std::span<const std::uint8_t> list(data, parts[0].size());
    map::TextReader reader = map::ReaderFor(list);
    std::map<int, std::string> slotFile;  // slot -> path of its file
    std::map<std::string, std::string_view> contents;
    std::size_t nextPart = 1;
    int slot = tiles::FirstTile;
    do {
        const std::string name = map::ReadString(reader, TileNameLength);
        map::SkipLine(reader);
        if (!name.empty()) {
            const std::string path = platform::ResolveFileName(name);
            if (path.empty() || path == "." || path == ".." ||
                path.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
                return -1;
            }
            if (!fs::exists(path)) {
                const std::string_view bytes = nextPart < parts.size() ? parts[nextPart++] : "";
                WriteFile(path, bytes);
                contents[path] = bytes;
            } else if (!contents.count(path)) {
                contents[path] = parts[0];  // the tile list itself, named as a tile
            }
            slotFile[slot] = path;
        }
        ++slot;
    } while (!map::AtEnd(reader) && slot <= tiles::LastTile);

    tiles::LoadTileLibrary();

    const auto& table = tiles::Table;
    for (int s = tiles::FirstTile; s <= tiles::LastTile; ++s) {
        const std::uint8_t* image = table.Slots[static_cast<std::size_t>(s - tiles::FirstTile)];
        const auto file = slotFile.find(s);
        if (file == slotFile.end()) {
            if (image != nullptr) Fail("a slot the list does not reach holds an image", s);
            continue;
        }
        if (image == nullptr) Fail("a listed tile has no image", s);
        CheckImage(image, contents[file->second], s);
    }
    tiles::ReleaseTileLibrary();
    return 0;
}
