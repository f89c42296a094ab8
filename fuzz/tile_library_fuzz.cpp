// The tile list and tile file loader on any input, in a folder of its own on
// the headless display. The input is the tile list "GRAPHIC.GAM", then, after
// each separator "--8<--", the bytes of the next tile file it names (in the
// order the list first names them; a file the input gives no bytes for is
// empty). Every slot must then hold exactly its file's picture, with the
// missing bytes of a short file as colour 26, and no other slot an image.
//
// Which file fills which slot is decided by the harness's own reading of the
// list, written here from its rules and sharing no code with the loader's text
// reader: a line's name is its bytes up to CR or byte 26, at most 15 of them;
// the rest of the line is skipped up to and including its CR and an LF right
// after it (a lone LF is an ordinary byte); the next line goes to the next
// slot, from -9 on; the list ends when no byte is left or the next is 26 (the
// first line is read even then), or after slot 123.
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
#include <string>
#include <string_view>
#include <vector>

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

// The file names of the list, one per slot from -9 on, as the rules read them:
// lines end at CR (an LF after it belongs to it); in a list without any CR
// before its end, at LF.
std::vector<std::string> ListNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t at = 0;
    const auto atEnd = [&] { return at >= list.size() || list[at] == 26; };
    const std::string_view data = list.substr(0, list.find('\x1a'));
    const char lineEnd = data.find('\r') == std::string_view::npos ? '\n' : '\r';
    do {
        std::string name;
        while (name.size() < TileNameLength && !atEnd() && list[at] != lineEnd) name += list[at++];
        while (!atEnd()) {
            if (list[at++] == lineEnd) {
                if (lineEnd == '\r' && !atEnd() && list[at] == '\n') ++at;
                break;
            }
        }
        names.push_back(name);
    } while (!atEnd() && names.size() < std::size_t(tiles::SlotCount));
    return names;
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

    // The names the loader must read, one per slot; each file made the first
    // time its name comes up.
    std::map<int, std::string> slotFile;  // slot -> path of its file
    std::map<std::string, std::string_view> contents;
    std::size_t nextPart = 1;
    int slot = tiles::FirstTile;
    for (const std::string& name : ListNames(parts[0])) {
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
    }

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
