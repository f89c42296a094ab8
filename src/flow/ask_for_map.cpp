// The start dialogue: a new map of a typed size, or a map read from its file.
#include "flow/ask_for_map.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

#include "flow/rescue.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "map/text_reader.h"
#include "platform/console/console.h"
#include "platform/error_numbers.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace flow {

namespace {

constexpr platform::ErrorSite MapWidthTokenSite{2, 1};   // the typed size X is no integer
constexpr platform::ErrorSite MapHeightTokenSite{2, 2};  // the typed size Y is no integer

// A line that holds no token: the keyboard's read integer waits for the next one.
bool HoldsNoToken(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 32 && byte != map::EndOfFileByte;
    });
}

// Reads an integer from the keyboard by the text-line rule: lines without a
// token are passed over, the first token is converted, the rest of its line
// is dropped. A token that is not an integer is input error 106.
std::int32_t ReadTypedInteger(platform::ErrorSite site) {
    for (;;) {
        const std::string line = platform::ReadLine();
        if (HoldsNoToken(line)) continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
        map::TextReader reader{std::span<const std::uint8_t>(bytes, line.size())};
        std::int32_t value = 0;
        if (!map::ReadInteger(reader, value)) {
            platform::RunError(
                platform::InvalidNumericFormat, site,
                "the size typed, \"" + map::LastToken(reader) + "\", is not a number");
        }
        return value;
    }
}

// A map size typed after `prompt`. The map holds at most 100 columns and
// rows: a larger size, checked as typed (65636 is no 100), is refused and
// asked again; 0 and negative sizes give an empty map.
std::int16_t AskMapSize(std::string_view prompt, platform::ErrorSite site) {
    for (;;) {
        platform::Write(prompt);
        const std::int32_t size = ReadTypedInteger(site);
        if (size < 0) return static_cast<std::int16_t>(std::max<std::int32_t>(size, INT16_MIN));
        if (size <= map::MaxMapSize) return static_cast<std::int16_t>(size);
        platform::WriteLine("THE SIZE MUST BE 100 OR LESS");
    }
}

// The map's name, typed after the prompt; an empty or all-blank name names no
// file and is asked again. Only the first MapNameMax characters are kept.
std::string AskMapName(bool lineEndAfterPrompt) {
    for (;;) {
        if (lineEndAfterPrompt) {
            platform::WriteLine("ENTER MAP NAME:");
        } else {
            platform::Write("ENTER MAP NAME:");
        }
        std::string name = platform::ReadLine();
        if (name.size() > MapNameMax) name.resize(MapNameMax);
        if (name.find_first_not_of(' ') != std::string::npos) return name;
    }
}

// A new map's name, asked until the map could be saved under it: its folder
// exists, it is not a folder, and the file can be made there. Otherwise the
// reason is shown and the name asked again, so that the edits of the run are
// not met at the end by a save that cannot be done.
std::string AskNewMapName() {
    for (;;) {
        std::string name = AskMapName(false);
        std::string why;
        if (platform::CheckCanSave(platform::TypedNamePath(name), why) == 0) return name;
        platform::WriteLine("CANNOT SAVE THE MAP THERE: " + why);
    }
}

// The new map's two sizes, asked in turn, and the map cleared to them.
void AskSizesAndClear() {
    auto& grid = map::Grid;
    map::NoteNewMap();
    grid.MapWidth = AskMapSize("ENTER SIZE OF MAP X:", MapWidthTokenSite);
    grid.MapHeight = AskMapSize("ENTER SIZE OF MAP Y:", MapHeightTokenSite);
    map::ClearMap(grid);
}

}  // namespace

void AskForMap() {
    platform::ClearScreen();
    platform::Write("MAKE NEW MAP Y/N");
    const int key = platform::ReadKeyNoEcho();
    platform::WriteLine();

    // Only the upper-case N loads; every other key, "n" included, makes a new map.
    if (key == 'N') {
        map::NameOpenMap(AskMapName(true), map::NameRule::Typed);
        map::ReadMapFile(map::OpenMap().Path);
        TellOfNewerRescueCopies(map::OpenMap().Path);
        return;
    }
    map::NameOpenMap(AskNewMapName(), map::NameRule::Typed);
    AskSizesAndClear();
}

void OpenNamedMap(std::string_view path) {
    map::NameOpenMap(path, map::NameRule::Whole);
    if (map::ReadMapFileIfPresent(map::OpenMap().Path)) {
        TellOfNewerRescueCopies(map::OpenMap().Path);
        return;
    }
    platform::WriteLine("NEW MAP " + map::OpenMap().Name);
    AskSizesAndClear();
}

}  // namespace flow
